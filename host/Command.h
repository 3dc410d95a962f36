#pragma once
// The commands of `lumifrost`. Each command lives in its own source file and
// registers itself with a static CCommandRegistration.

#include <string>
#include <vector>

struct CCommand {
    std::string name;     // "publish", "icons", ...
    std::string synopsis; // one line: "publish PROJECT OUTDIR [--id NAME]"
    std::string help;     // the text of `lumifrost NAME --help`
    // Arguments after the command name. Returns the exit status: 0 success, 1 failed, 2 usage.
    int (*run)(const std::vector<std::string>& args);
};

struct CCommandRegistration {
    explicit CCommandRegistration(CCommand command);
};

const std::vector<CCommand>& AllCommands();

// Exit statuses shared by every command.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
