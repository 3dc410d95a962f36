#include "Command.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

namespace {
std::vector<CCommand>& Registry() {
    // Function-local so that registrations from any translation unit find it constructed.
    static std::vector<CCommand> commands;
    return commands;
}

// The commands that draw (preview, edit, demo) live in lumifrost-display-commands.so beside
// the program, so that the others start without the display libraries. Loading it runs
// their registrations.
void LoadDisplayCommands() {
    static const bool loaded = [] {
        std::error_code error;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        const std::string path = (self.parent_path() / kDisplayCommandsFileName).string();
        return !error && dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL) != nullptr;
    }();
    (void)loaded;
}

const CCommand* Find(const std::string& name) {
    for (const CCommand& command : Registry()) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}
} // namespace

CCommandRegistration::CCommandRegistration(CCommand command) {
    auto& commands = Registry();
    auto at = std::lower_bound(commands.begin(), commands.end(), command.name,
                               [](const CCommand& c, const std::string& name) { return c.name < name; });
    commands.insert(at, std::move(command));
}

const std::vector<CCommand>& AllCommands() {
    LoadDisplayCommands();
    return Registry();
}

const CCommand* FindCommand(const std::string& name) {
    if (const CCommand* command = Find(name)) {
        return command;
    }
    LoadDisplayCommands();
    return Find(name);
}
