#pragma once
// The host set-up options shared by html, head, css, breakpoint-css and publish:
//   --folder-rule EXT|SUB  (repeatable)  SetPublishFolders
//   --shared PREFIX                      SetSharedFolder
//   --root DIR                           SetRootFolder (a separator is added when missing)
//   --breakpoint N                       LoadBreakpointData(N, 0)

#include "Arguments.h"
#include "KyvaneExtension.h"

#include <string>
#include <vector>

std::vector<COptionSpec> HostOptionSpecs();
// `more` appended to the shared ones.
std::vector<COptionSpec> WithHostOptions(std::vector<COptionSpec> more);
// Throws CUsageError for a malformed rule or breakpoint.
void ApplyHostOptions(CKyvaneExtension& object, const CArguments& args);
// The help lines describing the shared options.
extern const char* const kHostOptionsHelp;

// --breakpoint N as a number; false when absent. Throws CUsageError when malformed.
bool BreakpointOption(const CArguments& args, int& index);
// Folder text as a host hands it to the module: ending with a separator.
std::string WithSeparator(const std::string& folder);
