// `lumifrost`: a host for the player module on Linux. Dispatches to the registered commands.

#include "Command.h"
#include "Exceptions.h"
#include "HostError.h"
#include "ModuleLoader.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#ifndef LUMIFROST_VERSION
// Used when the build defines no version of its own.
#define LUMIFROST_VERSION "0"
#endif

namespace {

// Goes to standard error when the command is missing and to standard output when help was asked
// for, so the caller picks the stream.
void PrintOverview(std::FILE* out) {
    std::fprintf(out, "usage: lumifrost [--module PATH] COMMAND [ARGUMENTS]\n"
                      "       lumifrost COMMAND --help\n"
                      "       lumifrost --help | --version\n\n"
                      "Keeps Lumifrost Player projects and publishes them as web pages.\n\n"
                      "Commands:\n");
    for (const CCommand& command : AllCommands()) {
        std::fprintf(out, "  %s\n", command.synopsis.c_str());
    }
    std::fprintf(out, "\nGlobal option:\n"
                      "  --module PATH   load the player module from PATH instead of the\n"
                      "                  lumifrost-player.kvx64 beside this program\n\n"
                      "Exit status: 0 success, 1 failed, 2 usage.\n");
}

void PrintCommandHelp(const CCommand& command) {
    std::printf("usage: lumifrost %s\n\n%s", command.synopsis.c_str(), command.help.c_str());
    // Ends the help with a line feed only if its text lacks one, which avoids a blank line at the
    // end.
    if (!command.help.empty() && command.help.back() != '\n') {
        std::printf("\n");
    }
}

// Output is buffered, so a full disk may show only at this flush. A successful status then becomes
// a failure, while a status that already reports one is kept.
int Finish(int status) {
    if (std::fflush(stdout) != 0 && status == kExitOk) {
        std::fprintf(stderr, "lumifrost: cannot write to standard output\n");
        return kExitFailed;
    }
    return status;
}

} // namespace

// Takes out the global option, answers help and version requests, and passes what is left to the
// command's run function. Exceptions from the command become a message on standard error and an
// exit status: 2 for wrong usage, 1 for the rest.
int main(int argc, char** argv) {
    // Past a file-size limit a write should fail with EFBIG and be reported, not kill us.
    std::signal(SIGXFSZ, SIG_IGN);
    // The global option may stand anywhere before a "--".
    std::vector<std::string> args;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (!optionsEnded && arg == "--module") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "lumifrost: option --module needs a value\n");
                return kExitUsage;
            }
            // Steps over the value as well, so the path is not mistaken for the command name.
            SetModulePath(argv[++i]);
            continue;
        }
        if (!optionsEnded && arg.rfind("--module=", 0) == 0) {
            // The prefix is 9 characters long: "--module=/a/b" leaves "/a/b".
            SetModulePath(arg.substr(9));
            continue;
        }
        if (arg == "--") {
            // The "--" itself is passed on, since the command needs it to end its own options; a
            // later --module is then an ordinary argument.
            optionsEnded = true;
        }
        args.push_back(arg);
    }

    if (args.empty()) {
        PrintOverview(stderr);
        return kExitUsage;
    }
    const std::string name = args.front();
    if (name == "--help" || name == "-h" || name == "help") {
        // "help" with an unknown command name falls through to the general overview and still
        // succeeds.
        if (name == "help" && args.size() > 1) {
            if (const CCommand* command = FindCommand(args[1])) {
                PrintCommandHelp(*command);
                return Finish(kExitOk);
            }
        }
        PrintOverview(stdout);
        return Finish(kExitOk);
    }
    if (name == "--version") {
        std::printf("lumifrost %s\n", LUMIFROST_VERSION);
        return Finish(kExitOk);
    }
    const CCommand* command = FindCommand(name);
    if (!command) {
        std::fprintf(stderr, "lumifrost: unknown command \"%s\"; see lumifrost --help\n", name.c_str());
        return kExitUsage;
    }
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // Help is honoured anywhere before a "--" and without running the command, so it works even
    // when required arguments are absent.
    for (const std::string& arg : rest) {
        if (arg == "--") {
            break;
        }
        if (arg == "--help" || arg == "-h") {
            PrintCommandHelp(*command);
            return Finish(kExitOk);
        }
    }

    // Handlers are tried from the top, so the general std::exception stands last; placed first, it
    // would also catch the types derived from it and lose their own messages and statuses.
    try {
        return Finish(command->run(rest));
    } catch (const CUsageError& e) {
        // Pushes out what the command has already printed, so that it comes before the error
        // message when both streams go to the same place.
        std::fflush(stdout);
        std::fprintf(stderr, "lumifrost %s: %s\nusage: lumifrost %s\n", name.c_str(), e.what(),
                     command->synopsis.c_str());
        return kExitUsage;
    } catch (const CHostError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "lumifrost: %s\n", e.what());
        return kExitFailed;
    } catch (const CException& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "lumifrost %s: the module raised an exception: %s\n", name.c_str(), e.what());
        return kExitFailed;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "lumifrost %s: %s\n", name.c_str(), e.what());
        return kExitFailed;
    }
}
