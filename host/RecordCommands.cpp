// lumifrost record PROJECT, lumifrost import PROJECT RECORD
#include "Arguments.h"
#include "Command.h"
#include "HostError.h"
#include "Output.h"
#include "PlayerProject.h"

#include <unistd.h>

#include <cstdio>

namespace {

// The project is opened before the terminal check, so a bad project is reported first. Either
// error comes before the first byte of output.
int RunRecord(const std::vector<std::string>& list) {
    CArguments args(list, {});
    args.RequirePositional(1, 1);
    CExtensionPtr object = OpenProject(args.Positional()[0]);
    if (::isatty(STDOUT_FILENO)) {
        throw CHostError("the record is binary; redirect standard output to a file");
    }
    WriteOutBytes(StoreRecord(*object));
    return kExitOk;
}

// Reads in blocks until fread returns 0; 70000 bytes arrive as, say, 65536 and then 4464. A return
// of 0 means either the end or an error, so ferror decides afterwards whether the bytes are
// complete.
std::vector<BYTE> ReadStandardInput() {
    std::vector<BYTE> bytes;
    BYTE buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    if (std::ferror(stdin)) {
        throw CHostError("cannot read standard input");
    }
    return bytes;
}

int RunImport(const std::vector<std::string>& list) {
    CArguments args(list, {{"--force", false}});
    args.RequirePositional(2, 2);
    const std::string& path = args.Positional()[0];
    const std::string& recordPath = args.Positional()[1];
    // Comes before the record is read, so an existing project is refused without first consuming
    // standard input.
    RequireNewFile(path, args.Has("--force"));
    std::vector<BYTE> record = recordPath == "-" ? ReadStandardInput() : ReadWholeFile(recordPath);
    CExtensionPtr object = PlayerModule().CreateObject();
    // The record is loaded into a fresh object before anything is saved: if LoadRecord throws,
    // PROJECT is neither created nor replaced. The last argument names the source for messages.
    LoadRecord(*object, record, recordPath == "-" ? "standard input" : recordPath);
    SaveNewProject(path, *object);
    return kExitOk;
}

const CCommandRegistration record({
    "record",
    "record PROJECT",
    "Writes the player object's raw archive record (what Serialize stores, without the\n"
    "project file's framing) to standard output, which must not be a terminal.\n",
    RunRecord,
});

const CCommandRegistration import({
    "import",
    "import PROJECT RECORD [--force]",
    "Makes a project file from a raw archive record written by any host (RECORD may be -\n"
    "for standard input). The object's id comes from the record; its bounds are the\n"
    "minimum size. A short or damaged record is refused. Prints nothing.\n\n"
    "  --force   replace PROJECT when it exists\n",
    RunImport,
});

} // namespace
