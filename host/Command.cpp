#include "Command.h"

#include <algorithm>

namespace {
std::vector<CCommand>& Registry() {
    // Function-local so that registrations from any translation unit find it constructed.
    static std::vector<CCommand> commands;
    return commands;
}
} // namespace

CCommandRegistration::CCommandRegistration(CCommand command) {
    auto& commands = Registry();
    auto at = std::lower_bound(commands.begin(), commands.end(), command.name,
                               [](const CCommand& c, const std::string& name) { return c.name < name; });
    commands.insert(at, std::move(command));
}

const std::vector<CCommand>& AllCommands() {
    return Registry();
}

const CCommand* FindCommand(const std::string& name) {
    for (const CCommand& command : Registry()) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}
