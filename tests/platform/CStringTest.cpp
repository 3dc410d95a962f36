/*
 * Checks the string class and the Win32-style helpers around it by comparing their results with
 * fixed expected text and numbers. Format is tried on the patterns in use, then on widths,
 * precision and a missing argument. Conversions go to and from UTF-8 and Windows-1252, and MulDiv
 * and lstrcpynW are tested at their limits. The tests share no state, so each can run alone.
 */
#include "CString.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

TEST(CStringFormat, PatternsUsedByTheModule) {
    struct Case {
        CString got;
        const char16_t* want;
    };
    CString a, b, c, d, e, f, g;
    a.Format(u"%d", -42);
    b.Format(u"#%02X%02X%02X", 0x0a, 0xff, 0x3);
    // 40 / 255 is 0.1569, which "%0.2f" rounds to 0.16.
    c.Format(u"rgba(%d,%d,%d,%0.2f)", 20, 20, 25, 40 / 255.0f);
    d.Format(u"%04x", 0xe84d);
    e.Format(u"%s|%04x", CString(u"3d rotation").GetString(), 0xe84d);
    f.Format(u"%c|%c", u'a', u'a');
    g.Format(u"%s-%s", CString(u"x"), u"y");
    Case cases[] = {{a, u"-42"},  {b, u"#0AFF03"},          {c, u"rgba(20,20,25,0.16)"},
                    {d, u"e84d"}, {e, u"3d rotation|e84d"}, {f, u"a|a"},
                    {g, u"x-y"}};
    for (const auto& k : cases) {
        EXPECT_EQ(k.got, CString(k.want)) << k.got.ToUtf8();
    }
}

TEST(CStringConversion, Utf8RoundTripKeepsSurrogatePairs) {
    CString s = CString::FromUtf8("G\xC3\xA4rten \xF0\x9F\x8E\xB5");
    EXPECT_EQ(s.GetLength(), 9); // the note is two UTF-16 units
    EXPECT_EQ(s.ToUtf8(), "G\xC3\xA4rten \xF0\x9F\x8E\xB5");
}

TEST(CStringConversion, Windows1252) {
    EXPECT_EQ(AnsiToWide("\x80\xE9\x9F"), CString(u"\u20AC\u00E9\u0178"));
    // U+4E00 has no Windows-1252 code, so it becomes "?".
    EXPECT_EQ(WideToAnsi(CString(u"\u20AC\u00E9\u4E00")), std::string("\x80\xE9?"));
}

TEST(MulDivTest, RoundsHalfAwayFromZero) {
    EXPECT_EQ(MulDiv(10, 96, 72), 13);
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    // 2^30 * 4 is 2^32, too large for 32 bits, yet the quotient 2^29 fits.
    EXPECT_EQ(MulDiv(1 << 30, 4, 8), 1 << 29); // 64-bit product
    EXPECT_EQ(MulDiv(1, 2, 0), -1);
}

TEST(LstrcpynW, BoundedCopy) {
    char16_t buf[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
    // The count includes the terminator, so 4 leaves room for three characters.
    lstrcpynW(buf, u"Lumifrost", 4);
    EXPECT_EQ(CString(buf), CString(u"Lum"));
    buf[0] = u'q';
    lstrcpynW(buf, u"abc", 0);
    EXPECT_EQ(buf[0], u'q');
}

TEST(CStringOps, FindTrimReplaceAndCase) {
    CString s(u"  Song.MP3  ");
    s.Trim();
    EXPECT_EQ(s, CString(u"Song.MP3"));
    EXPECT_EQ(s.ReverseFind(u'.'), 4);
    EXPECT_EQ(s.Mid(5), CString(u"MP3"));
    // A negative start counts as 0 and does not shorten the length of 2.
    EXPECT_EQ(s.Mid(-3, 2), CString(u"So"));
    EXPECT_EQ(s.Left(100), s);
    EXPECT_EQ(CString(u"ÄB").MakeLower(), CString(u"Äb")); // letter case is ASCII only
    CString r(u"a$ID$b$ID$");
    EXPECT_EQ(r.Replace(u"$ID$", u"player1"), 2);
    EXPECT_EQ(r, CString(u"aplayer1bplayer1"));
    EXPECT_EQ(CString(u"abc").CompareNoCase(u"ABC"), 0);
    EXPECT_THROW(CString(u"").GetAt(0), CInvalidArgException);
    // Tokenize carries its place in pos, skips the empty piece between the bars and sets pos to -1
    // once nothing is left.
    int pos = 0;
    CString list(u"a||b");
    EXPECT_EQ(list.Tokenize(u"|", pos), CString(u"a"));
    EXPECT_EQ(list.Tokenize(u"|", pos), CString(u"b"));
    EXPECT_TRUE(list.Tokenize(u"|", pos).IsEmpty());
    EXPECT_EQ(pos, -1);
}

TEST(CStringFormat, WidthsPrecisionAndOddArguments) {
    CString s;
    s.Format(u"[%5s|%-4d|%.3s|%%|%x]", u"ab", 7, u"abcdef", -1);
    EXPECT_EQ(s, CString(u"[   ab|7   |abc|%|ffffffff]"));
    s.Format(u"%d %s", 1); // a missing argument prints as empty, never reads garbage
    EXPECT_EQ(s, CString(u"1 "));
}
