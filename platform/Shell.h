#pragma once
// The shell's verbs. "open" hands the document to xdg-open, started directly
// (no shell in between) with the path as its only argument.

#include "CString.h"
#include "Types.h"

#include <functional>
#include <string>
#include <vector>

// Answers a value above 32 when the program was started, as ShellExecute does.
LUMIFROST_API HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                      LPCWSTR directory, int show);

// The program and arguments a verb runs. A host or a test may replace the
// launcher (it gets the argument vector); null restores the real one.
using CShellLauncher = std::function<bool(const std::vector<std::string>& argv)>;
LUMIFROST_API void SetShellLauncher(CShellLauncher launcher);
