/*
 * Checks the two built-in icon tables, both row by row and through the lookup functions built on
 * them. The tables are compared with the name lists under iconfont/data, then with picked rows,
 * code point ranges, repeats and neighbouring rows. The two lookups answer a miss differently:
 * Font Awesome gives an empty string, Material gives a fallback code. The tests share no state, so
 * they can run in any order, and the last one hands over to a Python script when the node modules
 * are present.
 */
#include "iconfont/IconTables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// One name per line, so a blank line counts as a row. A file that can't be opened gives an empty
// list, which then fails the size check of the caller.
std::vector<std::string> ReadNames(const char* file) {
    std::ifstream in(std::string(LUMIFROST_SOURCE_DIR) + "/iconfont/data/" + file);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        names.push_back(line);
    }
    return names;
}

// N is deduced from the array itself, so the row count can't drift from the table. The ASSERT on
// the size must come before the loop, which would otherwise index past the end of a shorter list.
// It leaves only this helper, so the test goes on to the next table.
template <int N> void ExpectTableMatchesNames(const CIconTableRow (&table)[N], const char* file) {
    const std::vector<std::string> names = ReadNames(file);
    ASSERT_EQ(names.size(), static_cast<size_t>(N));
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(CString(table[i].name).ToUtf8(), names[static_cast<size_t>(i)]) << "row " << i;
        // Up to 0xFFFF a code point fits one char16_t, with no surrogate pair.
        EXPECT_LE(table[i].codePoint, 0xFFFFu);
    }
}

} // namespace

TEST(IconTables, RowsFollowTheNameLists) {
    ExpectTableMatchesNames(FontAwesomeIconTable, "fontawesome-names.txt");
    ExpectTableMatchesNames(MaterialIconTable, "material-names.txt");
}

TEST(IconTables, TellingRows) {
    struct Case {
        const CIconTableRow& row;
        const char16_t* name;
        UINT code;
    };
    // First and last row of each table: a lost or shifted row shows up at one of the ends.
    const Case cases[] = {
        {FontAwesomeIconTable[0], u"500px", 0xF26E},
        {FontAwesomeIconTable[FontAwesomeIconCount - 1], u"youtube-square", 0xF166},
        {MaterialIconTable[0], u"3d rotation", 0xE84D},
        {MaterialIconTable[MaterialIconCount - 1], u"zoom out map", 0xE56B},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.row.name), CString(c.name));
        EXPECT_EQ(c.row.codePoint, c.code) << CString(c.name).ToUtf8();
    }
}

TEST(IconTables, CodePointRangesAndRepeats) {
    UINT low = 0xFFFF, high = 0;
    // A multiset keeps duplicates, so count() tells how many rows use a code. The set below then
    // holds each shared code once, although the loop meets it at least twice.
    std::multiset<UINT> codes;
    for (const CIconTableRow& row : FontAwesomeIconTable) {
        low = std::min(low, row.codePoint);
        high = std::max(high, row.codePoint);
        codes.insert(row.codePoint);
    }
    EXPECT_EQ(low, 0xF000u);
    EXPECT_EQ(high, 0xF2B4u);
    std::set<UINT> repeated;
    for (UINT c : codes) {
        if (codes.count(c) > 1) {
            repeated.insert(c);
        }
    }
    // facebook/facebook-f and inr/rupee share a glyph in Font Awesome 4.6.3; genderless has one
    // of its own (U+F22D), apart from circle-thin (U+F1DB).
    EXPECT_EQ(repeated, (std::set<UINT>{0xF09A, 0xF156}));
    EXPECT_EQ(FindFontAwesomeGlyph(u"circle-thin"), CString(u"\uF1DB"));
    EXPECT_EQ(FindFontAwesomeGlyph(u"genderless"), CString(u"\uF22D"));

    std::set<UINT> material;
    for (const CIconTableRow& row : MaterialIconTable) {
        material.insert(row.codePoint);
    }
    // The set drops duplicates, so equal sizes mean that no two Material rows share a code. Being
    // sorted, it also has the lowest code first and the highest last.
    EXPECT_EQ(material.size(), static_cast<size_t>(MaterialIconCount));
    EXPECT_EQ(*material.begin(), 0xE000u);
    EXPECT_EQ(*material.rbegin(), 0xEB4Cu);
}

// In each pair the second name would sort before the first, as "edge" before "edit", yet it must
// be the very next row. The two hourglass pairs chain into a run of three rows: start, half, end.
TEST(IconTables, FontAwesomeKeepsItsSevenOutOfOrderPlaces) {
    const std::pair<const char16_t*, const char16_t*> follows[] = {
        {u"comments-o", u"commenting"},        {u"edit", u"edge"},
        {u"forumbee", u"font-awesome"},        {u"hourglass-start", u"hourglass-half"},
        {u"hourglass-half", u"hourglass-end"}, {u"opera", u"openid"},
        {u"registered", u"refresh"},           {u"sign-out", u"sign-language"},
    };
    for (const auto& [before, after] : follows) {
        int at = -1;
        for (int i = 0; i < FontAwesomeIconCount; ++i) {
            if (CString(FontAwesomeIconTable[i].name) == before) {
                at = i;
            }
        }
        ASSERT_GE(at, 0) << CString(before).ToUtf8();
        EXPECT_EQ(CString(FontAwesomeIconTable[at + 1].name), CString(after)) << CString(before).ToUtf8();
    }
}

TEST(IconTables, Lookups) {
    EXPECT_EQ(FindFontAwesomeGlyph(u"500px"), CString(u"\uF26E"));
    EXPECT_EQ(FindFontAwesomeGlyph(u"glass"), CString(u"\uF000"));
    EXPECT_EQ(FindFontAwesomeGlyph(u"font-awesome"), CString(u"\uF2B4"));
    // Names must match exactly: neither another case nor the "fa-" prefix is accepted, and a null
    // name is a plain miss.
    EXPECT_TRUE(FindFontAwesomeGlyph(u"Glass").IsEmpty());
    EXPECT_TRUE(FindFontAwesomeGlyph(u"fa-glass").IsEmpty());
    EXPECT_TRUE(FindFontAwesomeGlyph(u"").IsEmpty());
    EXPECT_TRUE(FindFontAwesomeGlyph(nullptr).IsEmpty());

    EXPECT_EQ(FindMaterialIconCode(u"play arrow"), 0xE037);
    EXPECT_EQ(FindMaterialIconCode(u"pause"), 0xE034);
    EXPECT_EQ(FindMaterialIconCode(u"home"), 0xE88A);
    EXPECT_EQ(FindMaterialIconCode(u"error"), 0xE000);
    EXPECT_EQ(FindMaterialIconCode(u"spa"), 0xEB4C);
    // A miss gives 0xE88A, the code of "home" above. An underscore doesn't stand for the space,
    // and case counts.
    EXPECT_EQ(FindMaterialIconCode(u"play_arrow"), 0xE88A);
    EXPECT_EQ(FindMaterialIconCode(u"Play arrow"), 0xE88A);
    EXPECT_EQ(FindMaterialIconCode(u""), 0xE88A);
}

TEST(IconTables, GeneratedSourceIsUpToDate) {
    const std::string source = LUMIFROST_SOURCE_DIR;
    if (!std::filesystem::exists(source + "/node_modules/font-awesome/css/font-awesome.css")) {
        GTEST_SKIP() << "node_modules is not linked into the source tree";
    }
    const std::string command = "python3 '" + source + "/scripts/gen-icon-tables.py' --check";
    // Zero means that the script ran and exited with 0; the command is printed on failure so that
    // it can be repeated by hand.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}
