#pragma once
// The commands of `lumifrost`. Each command lives in its own source file and registers
// itself with a static CCommandRegistration:
//
//     namespace {
//     int Run(const std::vector<std::string>& args) { ... return kExitOk; }
//     const CCommandRegistration registration({"hello", "hello NAME", "Prints a greeting.\n", Run});
//     }
//
// `run` gets the arguments after the command name, with the global options (--module PATH)
// already taken out; `lumifrost NAME --help` is answered by the dispatcher from `help`.
// A command may throw CUsageError (exit 2, the synopsis is printed) or CHostError (exit 1);
// see HostError.h. Helpers for commands: CArguments (Arguments.h), the module and its objects
// (ModuleLoader.h), project files (Project.h, PlayerProject.h), output (Output.h).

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

// The library beside the program that holds the commands needing the display stack.
constexpr const char* kDisplayCommandsFileName = "lumifrost-display-commands.so";

// Every registered command, sorted by name.
const std::vector<CCommand>& AllCommands();
// Null when no command has that name.
const CCommand* FindCommand(const std::string& name);

// Exit statuses shared by every command.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
