// The font list names every family of every installed face, as fontconfig's own tool does.

#include "CString.h"
#include "FontEnum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {
int CollectName(const LOGFONTW* font, const void*, DWORD, LPARAM data) {
    reinterpret_cast<std::set<std::string>*>(data)->insert(CString(font->lfFaceName).ToUtf8());
    return 1;
}

// Every family name fc-list gives, each face's names split at their commas.
std::set<std::string> FontconfigFamilies() {
    std::set<std::string> names;
    std::FILE* list = ::popen("fc-list : family", "r");
    if (!list) {
        return names;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, list)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        size_t start = 0;
        for (;;) {
            const size_t comma = text.find(',', start);
            const std::string name =
                text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!name.empty()) {
                names.insert(name);
            }
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
    }
    ::pclose(list);
    return names;
}
} // namespace

TEST(FontList, NamesEveryFamilyOfEveryFace) {
    const std::set<std::string> expected = FontconfigFamilies();
    ASSERT_FALSE(expected.empty()) << "fc-list gave no fonts";
    std::set<std::string> listed;
    LOGFONTW all{};
    EnumFontFamiliesExW(nullptr, &all, &CollectName, reinterpret_cast<LPARAM>(&listed), 0);
    EXPECT_EQ(listed, expected);
    // DejaVu's condensed faces carry it as their second family name.
    if (expected.count("DejaVu Sans Condensed")) {
        EXPECT_TRUE(listed.count("DejaVu Sans Condensed"));
    }
}
