// lumifrost set PROJECT NAME=VALUE...
#include "Arguments.h"
#include "Assignments.h"
#include "Command.h"
#include "HostError.h"
#include "HostOptions.h"
#include "PlayerProject.h"
#include "PlayerSize.h"
#include "Settings.h"

namespace {

int Run(const std::vector<std::string>& list) {
    CArguments args(list, {{"--breakpoint", true}, {"--size", true}, {"--force", false}});
    if (args.Positional().size() < (args.Has("--size") ? 1u : 2u)) {
        throw CUsageError("missing arguments");
    }
    int breakpoint = 0;
    bool hasBreakpoint = BreakpointOption(args, breakpoint);
    for (size_t i = 1; i < args.Positional().size(); ++i) {
        if (args.Positional()[i].find('=') == std::string::npos) {
            throw CUsageError("expected NAME=VALUE, not \"" + args.Positional()[i] + "\"");
        }
    }

    const std::string& path = args.Positional()[0];
    // Held from the read to the save, so a second set at the same time sees this one's change.
    CFileLock lock;
    LockProject(lock, path);
    CExtensionPtr object = OpenProject(path);
    if (hasBreakpoint) {
        object->LoadBreakpointData(breakpoint, 0);
    }
    // Every change is made on the loaded object; the file is written only when all succeeded.
    if (args.Has("--size")) {
        SetPlayerSize(*object, args.Value("--size"));
    }
    for (size_t i = 1; i < args.Positional().size(); ++i) {
        ApplyAssignment(*object, args.Positional()[i], args.Has("--force"));
    }
    // As the property sheet on OK: the six sizes are filed under the current breakpoint.
    PlayerModule().StoreBreakpointData(*object);
    if (hasBreakpoint) {
        // The record's own sizes stay those of the default breakpoint.
        object->LoadBreakpointData(-1, 0);
    }
    SaveProject(path, *object);
    return kExitOk;
}

const CCommandRegistration registration({
    "set",
    "set PROJECT NAME=VALUE... [--size WxH] [--breakpoint N] [--force]",
    "Changes settings of the project's player by their member names (see lumifrost get).\n"
    "Colours are written #RRGGBB, numbers as decimal integers, texts as UTF-8; in texts\n"
    "and track entries \\\\, \\n, \\r and \\t stand for a backslash, line feed, carriage\n"
    "return and tab (any other backslash for itself), as get prints them.\n"
    "  tracks=ENTRIES   replaces the track list (entries separated by newlines; empty for none)\n"
    "  track+=ENTRY     appends one track entry url|title|artist|cover\n"
    "  visible.N=0|1    hides or shows part N (0 to 15) of the player\n"
    "  preset=N|NAME    stores colour preset N (0 to 5) or NAME (Custom, Midnight, Graphite,\n"
    "                   Light, Crimson, Glass; any case) and sets its nine colours, as OK on\n"
    "                   the property sheet does; Custom sets none (see lumifrost presets)\n"
    "  size=WxH         the same as --size\n"
    "The six sizes are then filed for the current breakpoint, as the property sheet does.\n"
    "An unknown name, a malformed value or a number outside the range the Settings page\n"
    "offers (coverSize 40 to 999, layout 0 or 1, visible.N 0 or 1, fontSize one of the\n"
    "font sizes, ...) is refused and the file is left unchanged.\n"
    "Prints nothing.\n\n"
    "  --size WxH       the player's size on the page in pixels, 280x240 to 8192x8192\n"
    "  --breakpoint N   change the values of breakpoint N: LoadBreakpointData(N) first,\n"
    "                   StoreBreakpointData after the change\n"
    "  --force          store numbers outside their range as given (any 32-bit value)\n",
    Run,
});

} // namespace
