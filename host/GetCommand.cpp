// lumifrost get PROJECT [NAME]
#include "Arguments.h"
#include "Command.h"
#include "HostError.h"
#include "HostOptions.h"
#include "Output.h"
#include "PlayerProject.h"
#include "Settings.h"

namespace {

int Run(const std::vector<std::string>& list) {
    CArguments args(list, {{"--breakpoint", true}});
    args.RequirePositional(1, 2);
    int breakpoint = 0;
    bool hasBreakpoint = BreakpointOption(args, breakpoint);
    if (args.Positional().size() == 2 && !IsSettingName(args.Positional()[1])) {
        throw CHostError("unknown setting \"" + args.Positional()[1] +
                         "\" (see lumifrost get PROJECT for the names)");
    }
    CExtensionPtr object = OpenProject(args.Positional()[0]);
    if (hasBreakpoint) {
        object->LoadBreakpointData(breakpoint, 0);
    }
    if (args.Positional().size() == 2) {
        const std::string& name = args.Positional()[1];
        std::string value = GetSetting(*object, name);
        WriteOut(name == "tracks" ? value : value + "\n");
        return kExitOk;
    }
    std::string text;
    for (const std::string& name : SettingNames()) {
        if (name != "tracks") {
            text += name + "=" + GetSetting(*object, name) + "\n";
        }
    }
    for (const CString& entry : object->tracks) {
        text += "track=" + entry.ToUtf8() + "\n";
    }
    WriteOut(text);
    return kExitOk;
}

const CCommandRegistration registration({
    "get",
    "get PROJECT [NAME] [--breakpoint N]",
    "Prints the settings of the project's player. Without NAME, every setting as a\n"
    "NAME=VALUE line (member names such as fontName, fontSize, glassColor, layout;\n"
    "visible.0 to visible.15), then one track=ENTRY line per track. With NAME, the value\n"
    "alone; for NAME tracks, one entry a line. Colours print as #RRGGBB, numbers as\n"
    "decimal integers, texts as UTF-8. A track entry is url|title|artist|cover.\n\n"
    "  --breakpoint N   show the values of breakpoint N (LoadBreakpointData first)\n",
    Run,
});

} // namespace
