// lumifrost new PROJECT
#include "Arguments.h"
#include "Command.h"
#include "PlayerProject.h"
#include "PlayerSize.h"

namespace {

int Run(const std::vector<std::string>& list) {
    CArguments args(list, {{"--force", false}, {"--empty", false}, {"--size", true}});
    args.RequirePositional(1, 1);
    const std::string& path = args.Positional()[0];
    // Done first, so that an existing file is refused before a player object is created.
    RequireNewFile(path, args.Has("--force"));
    // The smart pointer gives the object back to the module for deletion, also when a later step
    // throws.
    CExtensionPtr object = PlayerModule().CreateObject();
    if (args.Has("--empty")) {
        object->tracks.RemoveAll();
    }
    if (args.Has("--size")) {
        // The size must be on the object before SaveProject runs; without --size the object goes
        // to SaveNewProject instead.
        SetPlayerSize(*object, args.Value("--size"));
        SaveProject(path, *object);
    } else {
        SaveNewProject(path, *object);
    }
    return kExitOk;
}

// Run is local to this file, so this object is the only route by which the command reaches it.
const CCommandRegistration registration({
    "new",
    "new PROJECT [--empty] [--size WxH] [--force]",
    "Writes a project file holding one new player object with the default settings and\n"
    "the five sample tracks, at its minimum size (640x440). The sample tracks point at a\n"
    "sample address and do not play: replace them with your own. Prints nothing.\n\n"
    "  --empty      no tracks\n"
    "  --size WxH   the player's size on the page in pixels, 280x240 to 8192x8192\n"
    "  --force      replace PROJECT when it exists (otherwise an existing file is refused)\n",
    Run,
});

} // namespace
