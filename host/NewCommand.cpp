// lumifrost new PROJECT
#include "Arguments.h"
#include "Command.h"
#include "PlayerProject.h"

namespace {

int Run(const std::vector<std::string>& list) {
    CArguments args(list, {{"--force", false}});
    args.RequirePositional(1, 1);
    const std::string& path = args.Positional()[0];
    RequireNewFile(path, args.Has("--force"));
    CExtensionPtr object = PlayerModule().CreateObject();
    SaveNewProject(path, *object);
    return kExitOk;
}

const CCommandRegistration registration({
    "new",
    "new PROJECT [--force]",
    "Writes a project file holding one new player object with the default settings and\n"
    "the five sample tracks. Prints nothing.\n\n"
    "  --force   replace PROJECT when it exists (otherwise an existing file is refused)\n",
    Run,
});

} // namespace
