/*
 * Declares the set-up options that several commands share and applies their values to a player
 * object. A command puts the specs into its own list, parses its arguments with them, and hands
 * the result to ApplyHostOptions after opening the project. BreakpointOption also serves commands
 * that need only that one option.
 */
#include "HostOptions.h"

#include "HostError.h"

const char* const kHostOptionsHelp =
    "  --folder-rule EXT|SUB  publish files with extension EXT into sub-folder SUB\n"
    "                         (repeatable; the later rule for an extension wins)\n"
    "  --shared PREFIX        address prefix put before published media files\n"
    "  --root DIR             site root folder that receives the media files\n"
    "  --breakpoint N         make breakpoint N current first (LoadBreakpointData)\n";

std::vector<COptionSpec> HostOptionSpecs() {
    return {{"--folder-rule", true}, {"--shared", true}, {"--root", true}, {"--breakpoint", true}};
}

std::vector<COptionSpec> WithHostOptions(std::vector<COptionSpec> more) {
    std::vector<COptionSpec> specs = HostOptionSpecs();
    specs.insert(specs.end(), more.begin(), more.end());
    return specs;
}

std::string WithSeparator(const std::string& folder) {
    // Empty text stays empty, as adding a slash would turn "no folder" into the root folder.
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') {
        return folder;
    }
    return folder + "/";
}

bool BreakpointOption(const CArguments& args, int& index) {
    if (!args.Has("--breakpoint")) {
        return false;
    }
    if (!ParseInt(args.Value("--breakpoint"), index)) {
        throw CUsageError("--breakpoint needs a decimal integer, not \"" + args.Value("--breakpoint") + "\"");
    }
    return true;
}

void ApplyHostOptions(CKyvaneExtension& object, const CArguments& args) {
    int breakpoint = 0;
    // The number is parsed before any setter runs, so a malformed breakpoint leaves the object
    // untouched.
    bool hasBreakpoint = BreakpointOption(args, breakpoint);
    if (args.Has("--folder-rule")) {
        CStringArray rules;
        for (const std::string& rule : args.Values("--folder-rule")) {
            // Rules are gathered first and set in one call, in the order given; one rule without
            // "|" throws before SetPublishFolders.
            if (rule.find('|') == std::string::npos) {
                throw CUsageError("--folder-rule needs EXT|SUB, not \"" + rule + "\"");
            }
            rules.Add(CString::FromUtf8(rule));
        }
        object.SetPublishFolders(rules);
    }
    if (args.Has("--shared")) {
        object.SetSharedFolder(CString::FromUtf8(args.Value("--shared")));
    }
    if (args.Has("--root")) {
        object.SetRootFolder(CString::FromUtf8(WithSeparator(args.Value("--root"))));
    }
    // Loading comes after the folders are set.
    if (hasBreakpoint) {
        object.LoadBreakpointData(breakpoint, 0);
    }
}
