#pragma once
// `lumifrost icons SUBCOMMAND ...`: the module's icon-font utilities from the command line.
// Every subcommand is a function registered by name; a file of its own adds one with a static
// CIconsSubcommandRegistration (host/IconsSvg.cpp adds "svg"):
//
//     namespace {
//     int Run(const CIconsContext& c) { WriteOut(...); return kExitOk; }
//     const CIconsSubcommandRegistration svg({"svg", "svg FONT NAME", "the outline as SVG path data", 2, 2,
//     Run});
//     }

#include "Arguments.h"
#include "ModuleLoader.h"

#include <string>
#include <vector>

// What a subcommand is given: the loaded module and a new object whose font library folders
// are set from --library and --fontawesome (each ending with a separator, as a host passes them).
struct CIconsContext {
    std::vector<std::string> args; // the positional arguments after the subcommand name
    bool code = false;             // --code
    const CPlayerModule& module;
    CKyvaneExtension& object;
    const CArguments* arguments = nullptr; // every option given
};

struct CIconsSubcommand {
    std::string name;
    std::string synopsis;    // "glyph FONT NAME [--code]"
    std::string description; // one line for `lumifrost icons help`
    size_t minArgs = 0;
    size_t maxArgs = 0;
    // Exit status: 0 success, 1 failed; may throw CUsageError or CHostError.
    int (*run)(const CIconsContext& context);
    // Options of this subcommand besides --library, --fontawesome and --code.
    std::vector<COptionSpec> options = {};
};

struct CIconsSubcommandRegistration {
    explicit CIconsSubcommandRegistration(CIconsSubcommand subcommand);
};

// Warns on standard error about each folder of --library and --fontawesome that does not exist
// or holds no font; throws CHostError when folders were given and none holds one.
void CheckIconFolders(const CArguments& args);

// A one-unit glyph as U+XXXX.
std::string IconsCodeText(const CString& glyph);
