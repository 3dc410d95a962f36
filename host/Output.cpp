/*
 * Sends generated bytes to standard output and warnings to standard error, so redirected output
 * stays free of messages. A short write becomes a CHostError.
 */
#include "Output.h"

#include "HostError.h"

#include <cstdio>

void WriteOut(const std::string& bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        throw CHostError("cannot write to standard output");
    }
}

void WriteOut(const CString& text) {
    WriteOut(text.ToUtf8());
}

void WriteOutBytes(const std::vector<BYTE>& bytes) {
    // An empty vector's data() may be null, so it skips fwrite.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        throw CHostError("cannot write to standard output");
    }
}

void Warn(const std::string& message) {
    std::fprintf(stderr, "lumifrost: warning: %s\n", message.c_str());
}
