#include "iconfont/XmlDocument.h"

#include <gtest/gtest.h>

TEST(DecodeEntities, EveryKindOfReference) {
    struct Case {
        const char16_t* in;
        std::u16string want;
    };
    const Case cases[] = {
        {u"R&amp;D", u"R&D"},
        {u"&LT;&GT;", u"<>"},
        {u"&Amp;&lt;&gt;", u"&<>"},
        {u"a&nbsp;b", u"a b"},
        {u"&quot;&QUOT;", u"\"\""},
        {u"&apos;x&APOS;", u"'x'"},
        {u"&#65;&#66;", u"AB"},
        {u"&#x41;B", u"B"}, // hexadecimal references are dropped up to their ";"
        {u"x&#65", u"xA"},  // no ";": decoding ends after the number
        {u"x&#65 tail", u"xA"},
        {u"&#;z", u"z"}, // no number, still skipped to the ";"
        {u"&#", u""},    // "&#" at the end
        {u"a&#", u"a"},
        {u"&# 66;", u"B"}, // blanks before the number, as "%lu" reads
        {u"&#+67;", u"C"},
        {u"&#-65471;", u"A"}, // a negative number wraps: 65536 - 65471 = 65
        {u"&#65601;", u"A"},  // low 16 bits of 0x10041
        {u"&#8364;", u"\u20AC"},
        {u"&#99999999999999999999;!", u"\uFFFF!"}, // its low 16 bits are 0xFFFF
        {u"AT&T", u"AT&T"},
        {u"a &b", u"a &b"},
        {u"abc&", u"abc"},  // a trailing "&" is dropped
        {u"&amp", u"&amp"}, // without its ";" a name is no reference
        {u"&&amp;", u"&&"},
        {u"&ampx;", u"&ampx;"},
        {u"", u""},
        {u"plain text", u"plain text"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeEntities(CString(c.in)).Str(), c.want) << CString(c.in).ToUtf8();
    }
}
