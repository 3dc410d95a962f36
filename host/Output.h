#pragma once
// Output of commands: generated text goes to standard output as UTF-8 bytes, unchanged
// (CR LF kept); messages go to standard error prefixed with "lumifrost: ".

#include "CString.h"

#include <string>
#include <vector>

void WriteOut(const std::string& bytes);
void WriteOut(const CString& text);
void WriteOutBytes(const std::vector<BYTE>& bytes);
// "lumifrost: warning: MESSAGE"
void Warn(const std::string& message);
