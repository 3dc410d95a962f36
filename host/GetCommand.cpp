// lumifrost get PROJECT [NAME]
#include "Arguments.h"
#include "Command.h"
#include "Escapes.h"
#include "HostError.h"
#include "HostOptions.h"
#include "Output.h"
#include "PlayerProject.h"
#include "PlayerSize.h"
#include "Settings.h"

namespace {

int Run(const std::vector<std::string>& list) {
    CArguments args(list, {{"--breakpoint", true}});
    // One or two positionals are required here, so index 0 can be read below without a check, and
    // index 1 once the size is known to be 2.
    args.RequirePositional(1, 2);
    int breakpoint = 0;
    bool hasBreakpoint = BreakpointOption(args, breakpoint);
    // The name is checked before the project is opened, so a misspelt one is reported without
    // loading anything. "size" needs its own test because it is computed by PlayerSizeText and not
    // read through GetSetting.
    if (args.Positional().size() == 2 && !IsSettingName(args.Positional()[1]) &&
        args.Positional()[1] != "size") {
        throw CHostError("unknown setting \"" + args.Positional()[1] +
                         "\" (see lumifrost get PROJECT for the names)");
    }
    CExtensionPtr object = OpenProject(args.Positional()[0]);
    // The breakpoint must be loaded before the reads below, or they would show the values the
    // project was opened with.
    if (hasBreakpoint) {
        object->LoadBreakpointData(breakpoint, 0);
    }
    if (args.Positional().size() == 2) {
        const std::string& name = args.Positional()[1];
        if (name == "tracks") {
            std::string entries;
            for (const CString& entry : object->tracks) {
                // Each entry is escaped on its own, so a line feed inside one cannot look like the
                // start of another. A project without tracks prints nothing.
                entries += EscapeValue(entry.ToUtf8()) + "\n";
            }
            WriteOut(entries);
        } else if (name == "size") {
            WriteOut(PlayerSizeText(*object) + "\n");
        } else {
            WriteOut(EscapeValue(GetSetting(*object, name)) + "\n");
        }
        return kExitOk;
    }
    std::string text;
    for (const std::string& name : SettingNames()) {
        // The tracks are left out here and follow at the end, one line each, so that entries stay
        // separate.
        if (name != "tracks") {
            text += name + "=" + EscapeValue(GetSetting(*object, name)) + "\n";
        }
    }
    text += "size=" + PlayerSizeText(*object) + "\n";
    for (const CString& entry : object->tracks) {
        text += "track=" + EscapeValue(entry.ToUtf8()) + "\n";
    }
    // The whole listing is built first and written in one call, so an exception while reading a
    // setting leaves no partial output.
    WriteOut(text);
    return kExitOk;
}

const CCommandRegistration registration({
    "get",
    "get PROJECT [NAME] [--breakpoint N]",
    "Prints the settings of the project's player. Without NAME, every setting as a\n"
    "NAME=VALUE line (member names such as fontName, fontSize, glassColor, layout;\n"
    "visible.0 to visible.15; size=WxH), then one track=ENTRY line per track. With NAME, the value\n"
    "alone; for NAME tracks, one entry a line; for NAME size, the player's size on the\n"
    "page as WIDTHxHEIGHT. Colours print as #RRGGBB, numbers as decimal integers, texts\n"
    "as UTF-8 with a backslash, line feed, carriage return and tab written \\\\, \\n, \\r\n"
    "and \\t, so every value stays on its line and reads back the same with set.\n"
    "A track entry is url|title|artist|cover.\n\n"
    "  --breakpoint N   show the values of breakpoint N (LoadBreakpointData first)\n",
    Run,
});

} // namespace
