/*
 * Pins the exact results of the small formatting helpers: colours as web text, integers, font
 * sizes in pixels, colour blends and fields cut out of a delimited string. The tests share no
 * state, and most run a table of inputs through one helper. Colours are passed with red in the low
 * byte and are written with red first.
 */
#include "web/Formatters.h"

#include <gtest/gtest.h>

TEST(FormatColor, HexAndRgba) {
    struct Case {
        CString got;
        const char16_t* want;
    };
    // 0x00FFF000 has red 00, green F0 and blue FF, hence #00F0FF; the top byte is ignored. Alpha
    // is divided by 255 without clamping, so 510 gives 2.00 and -255 gives -1.00.
    Case cases[] = {
        {FormatColorHex(0x00FFF000), u"#00F0FF"},
        {FormatColorHex(0x00191414), u"#141419"},
        {FormatColorHex(0x00000000), u"#000000"},
        {FormatColorHex(0xFF563412), u"#123456"},
        {FormatColorRgba(0x00191414, 40), u"rgba(20,20,25,0.16)"},
        {FormatColorRgba(0x00FFFFFF, 40), u"rgba(255,255,255,0.16)"},
        {FormatColorRgba(0x00FFFFFF, 0), u"rgba(255,255,255,0.00)"},
        {FormatColorRgba(0, 31), u"rgba(0,0,0,0.12)"},
        {FormatColorRgba(0, 89), u"rgba(0,0,0,0.35)"},
        {FormatColorRgba(0, 120), u"rgba(0,0,0,0.47)"},
        {FormatColorRgba(0, 255), u"rgba(0,0,0,1.00)"},
        {FormatColorRgba(0, 510), u"rgba(0,0,0,2.00)"},
        {FormatColorRgba(0, -255), u"rgba(0,0,0,-1.00)"},
        {FormatInt(-2147483647 - 1), u"-2147483648"},
        {FormatInt(0), u"0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, CString(c.want)) << c.got.ToUtf8();
    }
}

TEST(FormatColor, EveryAlphaRoundsToTwoDecimals) {
    for (int alpha = 0; alpha <= 255; ++alpha) {
        char want[16];
        std::snprintf(want, sizeof want, "%.2f", alpha / 255.0);
        CString got = FormatColorRgba(0, alpha);
        // The text after the last comma still holds the closing bracket, so one is added to the
        // expected number.
        EXPECT_EQ(got.Mid(got.ReverseFind(u',') + 1).ToUtf8(), std::string(want) + ")") << alpha;
    }
}

TEST(PointSizeToPixelsTest, TableAndBeyond) {
    struct Case {
        int points;
        const char16_t* want;
    };
    // Sizes between two table steps take the larger one: 29 gives 48, just as 36 does. Above 72
    // the size is points * 4 / 3, rounded, so 80 gives 107.
    Case cases[] = {{-5, u"8"},   {0, u"8"},   {6, u"8"},   {7, u"9.3"},  {8, u"11"},  {10, u"13"},
                    {12, u"16"},  {13, u"19"}, {15, u"21"}, {28, u"37"},  {29, u"48"}, {36, u"48"},
                    {37, u"64"},  {48, u"64"}, {49, u"96"}, {72, u"96"},  {73, u"97"}, {80, u"107"},
                    {96, u"128"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PointSizeToPixels(c.points), CString(c.want)) << c.points;
    }
}

TEST(BlendColorsTest, WeightsAndClamp) {
    EXPECT_EQ(BlendColors(0xFF123456, 0x00ABCDEF, 255), 0x00123456u);
    EXPECT_EQ(BlendColors(0xFF123456, 0xEEABCDEF, 0), 0x00ABCDEFu);
    EXPECT_EQ(BlendColors(0x00123456, 0x00ABCDEF, 300), 0x00123456u);
    EXPECT_EQ(BlendColors(0x00123456, 0x00ABCDEF, -4), 0x00ABCDEFu);
    // Weight 210 leaves 45 for the second colour. The middle byte is (9 * 210 + 240 * 45) / 255 =
    // 49.76, cut to 49, or 0x31.
    EXPECT_EQ(BlendColors(0x000B0909, 0x00FFF000, 210), 0x00363107u);
    EXPECT_EQ(FormatColorHex(BlendColors(0x000B0909, 0x00FFF000, 210)), CString(u"#073136"));
}

TEST(ExtractFieldTest, Fields) {
    struct Case {
        const char16_t* text;
        int index;
        const char16_t* want;
    };
    // Indexes count from 0 and empty fields keep their place. A negative index or one past the
    // last field yields an empty string.
    Case cases[] = {{u"a||c", 1, u""}, {u"a||c", 2, u"c"},      {u"a|b", 5, u""}, {u"whole", 0, u"whole"},
                    {u"", 0, u""},     {u"a|b|", 2, u""},       {u"|x", 0, u""},  {u"a|b", -1, u""}};
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractField(CString(c.text), c.index, u'|'), CString(c.want)) << CString(c.text).ToUtf8();
    }
}
