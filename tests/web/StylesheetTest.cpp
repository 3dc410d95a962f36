/*
 * Checks the CSS text that CKyvaneExtension generates, both the full stylesheet and the one for a
 * breakpoint. A test sets public fields on a fresh object, generates the text, splits it with
 * Lines and compares whole lines, so indentation and semicolons count as well as numbers. Settings
 * a case leaves alone show up with their default values, which means that a changed default breaks
 * many expectations here. The selectors still hold the $ID$ placeholder, as the generator leaves
 * it in.
 */
#include "KyvaneExtension.h"
#include "TextLines.h"
#include "web/Escape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The declarations of the rule whose last selector line is selector.
std::vector<std::string> Rule(const CString& css, const std::string& selector) {
    auto lines = Lines(css);
    // Writing i + 1 < size() instead of i < size() - 1 matters for an empty list, where the
    // unsigned subtraction would wrap round.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        // The selector must fill its line and be followed directly by the brace, so "#$ID$" does
        // not match "#$ID$ .glass-artwork". The first such rule wins.
        if (lines[i] == selector && lines[i + 1] == "{") {
            std::vector<std::string> body;
            for (size_t j = i + 2; j < lines.size() && lines[j] != "}"; ++j) {
                body.push_back(lines[j]);
            }
            return body;
        }
    }
    // This records a failure without ending the test; the caller goes on with an empty rule.
    ADD_FAILURE() << "no rule " << selector;
    return {};
}

bool Has(const std::vector<std::string>& rule, const std::string& line) {
    return std::find(rule.begin(), rule.end(), line) != rule.end();
}
} // namespace

// Font sizes are scaled by 4/3: 10 gives 13px and 12 gives 16px. Bar thickness is halved and
// rounded down, so 16 and 17 both give 8px, but 3 gives 2px, not 1. Colours hold red in the low
// byte, hence 0x0000FF comes out as rgba(255,0,0). Spacing and control size have something added
// to them, and the two huge cases require the sum to stop at the largest int instead of
// overflowing.
TEST(Stylesheet, ValuesFollowTheSettings) {
    struct Case {
        const char* name;
        // The lambdas capture nothing and so convert to a plain function pointer.
        void (*set)(CKyvaneExtension&);
        const char* selector;
        std::vector<std::string> present;
    } cases[] = {
        {"negative offsets",
         [](CKyvaneExtension& o) { o.shadowOffsetX = -8, o.shadowOffsetY = -3; },
         "#$ID$",
         {"   box-shadow: -8px -3px 32px rgba(0,0,0,0.47);"}},
        {"spacing 0",
         [](CKyvaneExtension& o) { o.spacing = 0; },
         "#$ID$ .glass-artwork",
         {"   margin-bottom: 36px;"}},
        {"spacing 0 gap",
         [](CKyvaneExtension& o) { o.spacing = 0; },
         "#$ID$ .glass-controls",
         {"   gap: 8px;"}},
        {"spacing 20",
         [](CKyvaneExtension& o) { o.spacing = 20; },
         "#$ID$ .glass-artwork",
         {"   margin-bottom: 42px;"}},
        {"spacing 20 gap",
         [](CKyvaneExtension& o) { o.spacing = 20; },
         "#$ID$ .glass-controls",
         {"   gap: 20px;"}},
        {"bar 3",
         [](CKyvaneExtension& o) { o.barThickness = 3; },
         "#$ID$ .glass-volume",
         {"   height: 2px;"}},
        {"bar 16",
         [](CKyvaneExtension& o) { o.barThickness = 16; },
         "#$ID$ .glass-volume",
         {"   height: 8px;"}},
        {"bar 17",
         [](CKyvaneExtension& o) { o.barThickness = 17; },
         "#$ID$ .glass-volume",
         {"   height: 8px;"}},
        {"control 0",
         [](CKyvaneExtension& o) { o.controlSize = 0; },
         "#$ID$ .glass-play-pause",
         {"   width: 36px;", "   height: 36px;"}},
        {"radius 10",
         [](CKyvaneExtension& o) { o.controlRadius = 10; },
         "#$ID$ .glass-play-pause",
         {"   border-radius: 18px;"}},
        {"font 10", [](CKyvaneExtension& o) { o.fontSize = 10; }, "#$ID$", {"   font-size: 13px;"}},
        {"font 12", [](CKyvaneExtension& o) { o.fontSize = 12; }, "#$ID$", {"   font-size: 16px;"}},
        {"border always",
         [](CKyvaneExtension& o) { o.borderWidth = 0, o.playlistColor = 0x0000FF; },
         "#$ID$",
         {"   border: 0px solid rgba(255,0,0,0.16);"}},
        {"playlist alpha",
         [](CKyvaneExtension& o) { o.glassOpacity = 255, o.playlistColor = 0x00FF00; },
         "#$ID$ .glass-playlist",
         {"   background: rgba(0,255,0,1.00);"}},
        {"huge spacing",
         [](CKyvaneExtension& o) { o.spacing = 2147483647; },
         "#$ID$ .glass-artwork",
         {"   margin-bottom: 2147483647px;"}},
        {"huge control",
         [](CKyvaneExtension& o) { o.controlSize = 2147483647; },
         "#$ID$ .glass-play-pause",
         {"   width: 2147483647px;"}},
    };
    for (const Case& c : cases) {
        CKyvaneExtension o;
        // A new object for each case, so that no setting carries over from the one before.
        c.set(o);
        auto rule = Rule(o.GetCSS(), c.selector);
        for (const std::string& line : c.present) {
            EXPECT_TRUE(Has(rule, line)) << c.name << ": " << line;
        }
    }
}

// A shadow would be the last declaration of the rule. Finding the font size there proves that
// box-shadow was left out entirely, not written with a zero. The first pass clears the alpha, the
// second the blur.
TEST(Stylesheet, NoShadowWithoutAlphaOrBlur) {
    for (int which = 0; which < 2; ++which) {
        CKyvaneExtension o;
        (which == 0 ? o.shadowAlpha : o.shadowBlur) = 0;
        auto rule = Rule(o.GetCSS(), "#$ID$");
        // This has to stop the test, because back() on an empty vector is undefined.
        ASSERT_FALSE(rule.empty());
        EXPECT_EQ(rule.back(), "   font-size: 13px;") << which;
    }
}

TEST(Stylesheet, CompactAddsTwoRulesAtTheEnd) {
    CKyvaneExtension full;
    auto lines = Lines(full.GetCSS());
    // Needed before the index below, which would wrap round on a shorter list.
    ASSERT_GE(lines.size(), 6u);
    // Six lines hold a selector, two braces and three declarations, so this pins the last rule of
    // the normal layout.
    EXPECT_EQ(lines[lines.size() - 6], "#$ID$ .glass-play-pause");
    EXPECT_EQ(lines.back(), "}");

    CKyvaneExtension compact;
    compact.layout = 1;
    std::string full_text = full.GetCSS().ToUtf8();
    std::string compact_text = compact.GetCSS().ToUtf8();
    // The compact text must begin with the whole normal text. It is an assertion because substr
    // below throws when the text is shorter than the offset.
    ASSERT_EQ(compact_text.compare(0, full_text.size(), full_text), 0);
    EXPECT_EQ(compact_text.substr(full_text.size()),
              "#$ID$.glass-compact\r\n{\r\n   flex-direction: column;\r\n}\r\n"
              "#$ID$.glass-compact .glass-playlist\r\n{\r\n   width: 100%;\r\n"
              "   min-width: 0;\r\n}\r\n");
}

// Quotes and backslashes get a backslash; CR, LF and "<" become hexadecimal escapes. The blank
// after such an escape ends it: without the blank, "\A b" would read as the single character AB.
// Escaping "<" keeps "</style>" in a font name from closing the style element that the page may
// hold the text in.
TEST(Stylesheet, FontNameCannotEndItsString) {
    struct Case {
        const char16_t* name;
        const char* line;
    } cases[] = {
        {u"Fira \"Sans\"", "   font-family: \"Fira \\\"Sans\\\"\", Poppins, Arial, sans-serif;"},
        {u"A\\B", "   font-family: \"A\\\\B\", Poppins, Arial, sans-serif;"},
        {u"x\";} body{display:none} a{b:\"",
         "   font-family: \"x\\\";} body{display:none} a{b:\\\"\", Poppins, "
         "Arial, sans-serif;"},
        {u"a\r\nb</style>", "   font-family: \"a\\D \\A b\\3C /style>\", Poppins, Arial, sans-serif;"},
        {u"", "   font-family: \"\", Poppins, Arial, sans-serif;"},
    };
    for (const Case& c : cases) {
        CKyvaneExtension o;
        o.fontName = c.name;
        EXPECT_TRUE(Has(Rule(o.GetCSS(), "#$ID$"), c.line)) << c.line;
    }
    // An ordinary name passes through unchanged.
    EXPECT_EQ(EscapeCssString(u"Poppins"), CString(u"Poppins"));
}

// A record's fields are, in order, font size, padding, horizontal and vertical track padding,
// control size and cover size. An empty or absent field keeps the object's current value:
// "||7|9|5" gives a track padding of "9px 7px" and leaves the cover at 280px. The button is the
// control size plus 30, with a least value of 36px: 50 gives 80px, while 5 would give 35 and is
// raised to 36px.
TEST(BreakpointStylesheet, RecordsOverrideTheCurrentValues) {
    struct Case {
        const char16_t* record; // null: no record
        std::vector<std::string> lines;
    } cases[] = {
        {nullptr,
         {"#$ID$",
          "{",
          "   font-size: 13px;",
          "}",
          "#$ID$ .glass-player-core",
          "{",
          "   padding-left: 30px;",
          "   padding-right: 30px;",
          "   padding-bottom: 30px;",
          "}",
          "#$ID$ .glass-track",
          "{",
          "   padding: 15px 15px;",
          "}",
          "#$ID$ .glass-artwork",
          "{",
          "   width: 280px;",
          "   height: 280px;",
          "}",
          "#$ID$ .glass-play-pause",
          "{",
          "   width: 70px;",
          "   height: 70px;",
          "   font-size: 40px;",
          "}"}},
        {u"12|20|||50|200",
         {"#$ID$",
          "{",
          "   font-size: 16px;",
          "}",
          "#$ID$ .glass-player-core",
          "{",
          "   padding-left: 20px;",
          "   padding-right: 20px;",
          "   padding-bottom: 20px;",
          "}",
          "#$ID$ .glass-track",
          "{",
          "   padding: 15px 15px;",
          "}",
          "#$ID$ .glass-artwork",
          "{",
          "   width: 200px;",
          "   height: 200px;",
          "}",
          "#$ID$ .glass-play-pause",
          "{",
          "   width: 80px;",
          "   height: 80px;",
          "   font-size: 50px;",
          "}"}},
        {u"||7|9|5",
         {"#$ID$",
          "{",
          "   font-size: 13px;",
          "}",
          "#$ID$ .glass-player-core",
          "{",
          "   padding-left: 30px;",
          "   padding-right: 30px;",
          "   padding-bottom: 30px;",
          "}",
          "#$ID$ .glass-track",
          "{",
          "   padding: 9px 7px;",
          "}",
          "#$ID$ .glass-artwork",
          "{",
          "   width: 280px;",
          "   height: 280px;",
          "}",
          "#$ID$ .glass-play-pause",
          "{",
          "   width: 36px;",
          "   height: 36px;",
          "   font-size: 18px;",
          "}"}},
        {u"", {}},
        {u"x| 12px|-3", {}},
    };
    for (const Case& c : cases) {
        CKyvaneExtension o;
        o.breakpointData.RemoveAll();
        if (c.record) {
            // The key is the third argument of GetBreakPointCSS as decimal text.
            o.breakpointData.SetAt(u"768", c.record);
        }
        auto lines = Lines(o.GetBreakPointCSS(1, 2, 768, 4));
        // The two cases without expected lines are checked below in another way.
        if (!c.lines.empty()) {
            EXPECT_EQ(lines, c.lines);
        }
        // An empty record has to act like a default object, with no field overridden.
        if (c.record && CString(c.record).IsEmpty()) {
            EXPECT_EQ(lines, Lines(CKyvaneExtension().GetBreakPointCSS(0, 0, 768, 0)));
        }
        // Indexes 2, 6 and 12 are the first declarations of the first three rules. The negative
        // number is written as it is, and the missing fourth field leaves the vertical padding at
        // 15px.
        if (c.record && CString(c.record) == CString(u"x| 12px|-3")) {
            // Not a number: 0; leading blanks and trailing text: the number.
            EXPECT_EQ(lines[2], "   font-size: 8px;");
            EXPECT_EQ(lines[6], "   padding-left: 12px;");
            EXPECT_EQ(lines[12], "   padding: 15px -3px;");
        }
    }
}

TEST(BreakpointStylesheet, OnlyTheThirdArgumentSelects) {
    CKyvaneExtension o;
    o.breakpointData.SetAt(u"768", u"12|20|||50|200");
    // A decoy: the calls below pass 1 in the other positions, so reading the wrong argument would
    // pick this record and change the text.
    o.breakpointData.SetAt(u"1", u"6|1|1|1|1|1");
    const CString want = o.GetBreakPointCSS(0, 0, 768, 0);
    // Shows that the record for 768 was applied; otherwise the comparisons could hold between
    // default texts.
    EXPECT_NE(want.ToUtf8().find("   width: 200px;"), std::string::npos);
    EXPECT_EQ(o.GetBreakPointCSS(1, 1, 768, 1), want);
    EXPECT_EQ(o.GetBreakPointCSS(-5, 999, 768, 480), want);
    EXPECT_NE(o.GetBreakPointCSS(768, 768, 1, 768), want);
    // Colours, border, shadow, spacing and layout never appear here.
    o.layout = 1;
    o.spacing = 3;
    EXPECT_EQ(o.GetBreakPointCSS(0, 0, 768, 0), want);
}

// The record's values must be used for the text only. Were they stored in the fields, these would
// read 12, 20 and 200 afterwards.
TEST(BreakpointStylesheet, LeavesTheObjectUnchanged) {
    CKyvaneExtension o;
    o.breakpointData.SetAt(u"768", u"12|20|||50|200");
    o.GetBreakPointCSS(0, 0, 768, 0);
    EXPECT_EQ(o.fontSize, 10);
    EXPECT_EQ(o.padding, 30);
    EXPECT_EQ(o.coverSize, 280);
}
