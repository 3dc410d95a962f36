// The generated web text of a new object against fixtures checked line by line
// against the published tables. Set LUMIFROST_WRITE_GOLDEN=1 to rewrite the
// fixtures after a deliberate change, then review the diff by hand.

#include "KyvaneExtension.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {
std::string FixturePath(const char* name) {
    return std::string(LUMIFROST_TEST_DATA) + "/golden/" + name;
}

void ExpectGolden(const CString& text, const char* name) {
    const std::string got = text.ToUtf8();
    if (std::getenv("LUMIFROST_WRITE_GOLDEN")) {
        std::ofstream(FixturePath(name), std::ios::binary) << got;
    }
    std::ifstream in(FixturePath(name), std::ios::binary);
    ASSERT_TRUE(in) << "missing fixture " << name;
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(got, want.str()) << name;
    // Every line ends with CR LF: no bare LF, no bare CR, nothing after the last line.
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == '\n') {
            ASSERT_TRUE(i > 0 && got[i - 1] == '\r') << name << " bare LF at " << i;
        }
        if (got[i] == '\r') {
            ASSERT_TRUE(i + 1 < got.size() && got[i + 1] == '\n') << name << " bare CR at " << i;
        }
    }
    EXPECT_TRUE(got.size() >= 2 && got.substr(got.size() - 2) == "\r\n") << name;
    EXPECT_EQ(got.find("\r\n\r\n"), std::string::npos) << name << " has a blank line";
}
} // namespace

TEST(Golden, DefaultObject) {
    CKyvaneExtension o;
    ExpectGolden(o.GetHtml(u""), "default-markup.txt");
    ExpectGolden(o.GetHeaderHtml(), "default-head.txt");
    ExpectGolden(o.GetCSS(), "default-stylesheet.txt");
    o.breakpointData.RemoveAll();
    ExpectGolden(o.GetBreakPointCSS(0, 0, 768, 0), "default-breakpoint.txt");
}

TEST(Golden, MarkupWithEveryFlagOff) {
    CKyvaneExtension o;
    for (int& flag : o.visible) {
        flag = 0;
    }
    o.tracks.RemoveAll();
    ExpectGolden(o.GetHtml(u""), "markup-all-off.txt");
}
