#pragma once
// Generated web text split into its CR LF lines; text after the last CR LF is a failure.

#include "CString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<std::string> Lines(const CString& text) {
    std::vector<std::string> lines;
    std::string s = text.ToUtf8();
    size_t start = 0;
    for (size_t pos; (pos = s.find("\r\n", start)) != std::string::npos; start = pos + 2) {
        lines.push_back(s.substr(start, pos - start));
    }
    EXPECT_EQ(start, s.size()) << "text after the last CR LF";
    return lines;
}
