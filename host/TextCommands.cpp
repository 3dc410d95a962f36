// lumifrost html|head|css PROJECT, lumifrost breakpoint-css PROJECT INDEX: the generated texts
// exactly as the object returns them (UTF-8, CR LF kept, "$ID$" in place).
#include "Arguments.h"
#include "Command.h"
#include "HostError.h"
#include "HostOptions.h"
#include "Output.h"
#include "PlayerProject.h"

namespace {

// Reads the first positional argument without checking that it exists, so callers run
// RequirePositional first. The host options are applied before the object is returned because the
// texts are generated from its state afterwards.
CExtensionPtr OpenForOutput(const CArguments& args) {
    CExtensionPtr object = OpenProject(args.Positional()[0]);
    ApplyHostOptions(*object, args);
    return object;
}

int RunHtml(const std::vector<std::string>& list) {
    CArguments args(list, HostOptionSpecs());
    args.RequirePositional(1, 1);
    CExtensionPtr object = OpenForOutput(args);
    // Written as returned, with no line end added, so the output can be compared or joined byte
    // for byte.
    WriteOut(object->GetHtml(u""));
    return kExitOk;
}

int RunHead(const std::vector<std::string>& list) {
    CArguments args(list, HostOptionSpecs());
    args.RequirePositional(1, 1);
    CExtensionPtr object = OpenForOutput(args);
    WriteOut(object->GetHeaderHtml());
    return kExitOk;
}

int RunCss(const std::vector<std::string>& list) {
    CArguments args(list, HostOptionSpecs());
    args.RequirePositional(1, 1);
    CExtensionPtr object = OpenForOutput(args);
    WriteOut(object->GetCSS());
    return kExitOk;
}

int RunBreakpointCss(const std::vector<std::string>& list) {
    CArguments args(list, HostOptionSpecs());
    args.RequirePositional(2, 2);
    // INDEX is parsed before the project is opened, so a mistyped number is a usage error (exit
    // status 2) even when the project is unreadable too. The number itself is not compared with
    // this host's breakpoints; it goes to the module as given.
    int index = 0;
    if (!ParseInt(args.Positional()[1], index)) {
        throw CUsageError("INDEX must be a decimal integer, not \"" + args.Positional()[1] + "\"");
    }
    CExtensionPtr object = OpenForOutput(args);
    WriteOut(object->GetBreakPointCSS(0, 0, index, 0));
    return kExitOk;
}

// Puts the shared notes between a command's own sentence and the host options. The text passed in
// carries no final line feed, because the joined part starts with one.
std::string Help(const char* what) {
    return std::string(what) +
           "\nPrinted as UTF-8 exactly as the module returns it: CR LF line ends kept, the\n"
           "placeholder $ID$ not replaced.\n\n" +
           kHostOptionsHelp;
}

// This and the three objects below are constructed before main runs, and Help is called for each
// at that point.
const CCommandRegistration html({"html", "html PROJECT [OPTIONS]",
                                 Help("Prints the player's body markup (GetHtml)."), RunHtml});
const CCommandRegistration head({"head", "head PROJECT [OPTIONS]",
                                 Help("Prints the page-head lines and start-up script (GetHeaderHtml)."),
                                 RunHead});
const CCommandRegistration css({"css", "css PROJECT [OPTIONS]",
                                Help("Prints the player's stylesheet rules (GetCSS)."), RunCss});
const CCommandRegistration breakpointCss({"breakpoint-css", "breakpoint-css PROJECT INDEX [OPTIONS]",
                                          Help("Prints the stylesheet rules of breakpoint INDEX\n"
                                               "(GetBreakPointCSS(0, 0, INDEX, 0))."),
                                          RunBreakpointCss});

} // namespace
