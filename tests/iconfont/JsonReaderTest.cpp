#include "iconfont/JsonReader.h"
#include "TestFolder.h"
#include "iconfont/XmlDocument.h"

#include "Exceptions.h"

#include <gtest/gtest.h>
#include <iterator>
#include <pthread.h>
#include <random>
#include <sys/stat.h>

namespace {

// name=value{child,child}: the whole tree on one line.
std::u16string Shape(const CXmlElement& e) {
    std::u16string out = e.name.Str();
    if (!e.value.IsEmpty()) {
        out += u"=" + e.value.Str();
    }
    if (!e.children.empty()) {
        out += u"{";
        for (size_t i = 0; i < e.children.size(); ++i) {
            out += (i ? u"," : u"") + Shape(*e.children[i]);
        }
        out += u"}";
    }
    return out;
}

} // namespace

TEST(JsonReader, TreeShapes) {
    struct Case {
        const char16_t* json;
        const char16_t* shape;
    };
    const Case cases[] = {
        {u"{\"icons\": {\"e900\": {\"name\": \"home\"}}}", u"JSON{icons{e900{name=home}}}"},
        {u"{\"icons\": {\"e900\": {\"name\": \"home\"}, \"e901\": {\"name\": \"user\"}}}",
         u"JSON{icons{e900{name=home},e901{name=user}}}"},
        // A member whose value is an array gives one sibling per item, named by the key.
        {u"{\"a\": [\"x\", \"y\"]}", u"JSON{a=x,a=y}"},
        {u"{\"icons\": [{\"name\": \"x\"}, {\"name\": \"y\"}]}", u"JSON{icons{name=x},icons{name=y}}"},
        {u"[1, 2.50e3]", u"JSON{unknown=1,unknown=2.50e3}"},
        {u"[[1], [2, 3]]", u"JSON{unknown{unknown=1},unknown{unknown=2,unknown=3}}"},
        {u"{\"a\": [[1]]}", u"JSON{a{unknown=1}}"},
        // Item names are trimmed, keys are not.
        {u"{\" padded \t\": [1]}", u"JSON{padded=1}"},
        {u"{\" padded \": 1}", u"JSON{ padded =1}"},
        // Values keep their escapes as written.
        {u"{\"k\": \"q\\\"x\"}", u"JSON{k=q\\\"x}"},
        {u"{\"k\": \"a\\nb\\u00e9\"}", u"JSON{k=a\\nb\\u00e9}"},
        {u"{\"t\": true, \"n\": null, \"x\": -1.5e3, \"w\": word}", u"JSON{t=true,n=null,x=-1.5e3,w=word}"},
        // An unquoted key gives an element without a name.
        {u"{a : 1}", u"JSON{=1}"},
        {u"{\"o\": {}, \"e\": []}", u"JSON{o}"},
        // Comments run from "/" to the end of the line.
        {u"// heading\n{\"a\": 1}", u"JSON{a=1}"},
        {u"{\"a\": 1 / note, \"b\": 2\r, \"c\": 3}", u"JSON{a=1,c=3}"},
        {u"{\"a\": 1,}", u"JSON{a=1}"},
        {u"", u"JSON"},
        {u" \t\r\n// only a comment", u"JSON"},
        {u"\"unterminated", u"JSON"},
        {u"{\"k\": \"v\"} trailing", u"JSON{k=v}"},
        // A top-level key names the root itself.
        {u"\"a\": 1", u"a"},
        // A "/" inside a string is text.
        {u"{\"url\": \"a/b\"}", u"JSON{url=a/b}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.json).ToUtf8());
        CXmlDocument document;
        EXPECT_EQ(document.ParseJson(c.json), 0);
        EXPECT_EQ(Shape(document.root), std::u16string(c.shape));
    }
}

TEST(JsonReader, FailuresLeaveTheDocumentCleared) {
    struct Case {
        std::u16string json;
        int code;
    };
    const Case cases[] = {
        {u"{\"a\": 1]", -2}, // object closed with "]"
        {u"[1}", -2},
        {u"}", -2}, // nothing open
        {u"]", -2},
        {u"{} }", -2},
        {u"{\"a\": [1}", -2},
        {u"{\"a\": 1", -3}, // never closed
        {u"[[1, 2]", -3},
        {u"{\"a\": \"open", -3},
        {u"{\"a\": \x01}", -2}, // control character in a primitive
        {u"{\"a\": x\x7F}", -2},
        {u"{\"a\": caf\u00E9}", -2},   // above U+007E outside a string
        {u"\u00EF\u00BB\u00BF{}", -2}, // a UTF-8 byte-order mark read as Windows-1252
        {u"{\"a\": \"\\q\"}", -2},     // escape outside the list
        {u"{\"a\": \"\\u12G4\"}", -2}, // non-hex within the four
        {u"{\"a\": \"\\u12\"}", -2},   // the closing quote is no hex digit
        {u"{\"a\": \"\\x\"}", -2},
    };
    for (const Case& c : cases) {
        CXmlDocument document;
        document.root.name = u"old";
        document.root.AddChild()->name = u"child";
        EXPECT_EQ(document.ParseJson(c.json.c_str()), c.code) << CString(c.json).ToUtf8();
        EXPECT_TRUE(document.root.children.empty()) << CString(c.json).ToUtf8();
        EXPECT_TRUE(document.root.name.IsEmpty()) << CString(c.json).ToUtf8();
    }
}

// The text ends at its first zero in every state of the scan: what follows it is never read.
TEST(JsonReader, TheTextEndsAtItsFirstZero) {
    struct Case {
        std::u16string before; // then a zero and text that would fail the parse if it were read
        int code;
        const char16_t* shape;
    };
    const Case cases[] = {
        {u"{\"a\": 1}", 0, u"JSON{a=1}"},
        {u"{\"a\": word", -3, u""},               // in a primitive
        {u"{\"a\": \"open", -3, u""},             // in a string
        {u"[\"\\", -3, u""},                      // right after a backslash
        {u"[\"\\u1", -3, u""},                    // inside a \\u escape
        {u"{\"a\": 1} // note", 0, u"JSON{a=1}"}, // in a comment
        {u"", 0, u"JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.before).ToUtf8());
        std::u16string text = c.before;
        text += u'\0';
        text += u"]}\x01\"\\q";
        CXmlDocument document;
        EXPECT_EQ(document.ParseJson(text.c_str()), c.code);
        EXPECT_EQ(Shape(document.root), std::u16string(c.shape));
    }
}

// Elements of a torn-down document are made again from what it left: a second map, read
// after a larger one with longer texts and more children, has nothing of the first.
TEST(JsonReader, ADocumentAfterAnotherHasNothingOfIt) {
    std::u16string big = u"{\"icons\": {";
    for (int i = 0; i < 3000; ++i) {
        const std::u16string n = CString::FromUtf8(std::to_string(i)).Str();
        big += (i ? u", \"" : u"\"") + n + u"\": {\"name\": \"a-rather-long-glyph-name-" + n +
               u"-that-needs-its-own-storage\", \"tags\": [\"one\", \"two\", \"three\", \"four\", \"five\", "
               u"\"six\", \"seven\", \"eight\", \"nine\"]}";
    }
    big += u"}}";
    {
        CXmlDocument first;
        ASSERT_EQ(first.ParseJson(big.c_str()), 0);
        ASSERT_EQ(first.root.children.at(0)->children.size(), 3000u);
    }
    CXmlDocument second;
    ASSERT_EQ(second.ParseJson(u"{\"icons\": {\"e900\": {\"name\": \"x\"}, \"e901\": {}}}"), 0);
    EXPECT_EQ(Shape(second.root), u"JSON{icons{e900{name=x},e901}}");
    for (const auto& glyph : second.root.children.at(0)->children) {
        EXPECT_EQ(glyph->childCursor, -1);
        EXPECT_TRUE(glyph->value.IsEmpty());
    }
    // Again into the same document, after one that nested differently.
    ASSERT_EQ(second.ParseJson(big.c_str()), 0);
    ASSERT_EQ(second.ParseJson(u"[[1], [2, 3]]"), 0);
    EXPECT_EQ(Shape(second.root), u"JSON{unknown{unknown=1},unknown{unknown=2,unknown=3}}");
}

TEST(JsonReader, EscapesThatAreAccepted) {
    const char16_t* accepted[] = {
        u"[\"\\\" \\/ \\\\ \\b \\f \\n \\r \\t\"]", u"[\"\\u00e9\\uABCD\"]",
        u"[\"\\u12", // fewer than four digits when the text ends: the string is simply unterminated
        u"[\"\\",    // a backslash at the very end
    };
    for (const char16_t* json : accepted) {
        CXmlDocument document;
        const int code = document.ParseJson(json);
        EXPECT_TRUE(code == 0 || code == -3) << CString(json).ToUtf8() << " gave " << code;
    }
}

TEST(JsonReader, MemberWithoutValueRaisesAndKeepsThePartialTree) {
    CXmlDocument document;
    EXPECT_THROW(document.ParseJson(u"{\"a\": 1, \"b\": {\"c\": 2, \"d\"}}"), CInvalidArgException);
    EXPECT_EQ(Shape(document.root), u"JSON{a=1,b{c=2}}");

    // An unquoted word runs up to the next blank, so "a:" is one word and "1" a second
    // member's key without a value.
    CXmlDocument unquoted;
    EXPECT_THROW(unquoted.ParseJson(u"{a: 1}"), CInvalidArgException);
    EXPECT_EQ(Shape(unquoted.root), u"JSON{=1}");

    CXmlDocument single;
    EXPECT_THROW(single.ParseJson(u"{\"a\"}"), CInvalidArgException);
    EXPECT_EQ(Shape(single.root), u"JSON");
}

TEST(JsonReader, OddInputIsBuiltWithoutCrashing) {
    // Keys that are containers, and ":" after a closed value, attach tokens in unusual places.
    const char16_t* inputs[] = {u"{{\"x\":1}:2}", u"[{}:{\"x\":1}]", u"{{}:[1]}",
                                u"[1:2]",         u"{} :}",          u"[[]:[[]:1]]"};
    for (const char16_t* json : inputs) {
        CXmlDocument document;
        try {
            document.ParseJson(json);
        } catch (const CInvalidArgException&) {
        }
    }
    SUCCEED();
}

namespace {

struct DeepCase {
    std::u16string text;
    int code = 99;
    size_t depth = 0;
};

void* ParseDeep(void* arg) {
    auto* c = static_cast<DeepCase*>(arg);
    CXmlDocument document;
    c->code = document.ParseJson(c->text.c_str());
    const CXmlElement* at = &document.root;
    while (!at->children.empty()) {
        at = at->children.front().get();
        ++c->depth;
    }
    return nullptr;
}

// Runs the parse on a thread with an ordinary 8 MB stack, whatever the test runner's is.
void ParseOnNormalStack(DeepCase& c) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 8 * 1024 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, ParseDeep, &c), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

std::u16string Repeat(std::u16string_view piece, size_t count) {
    std::u16string out;
    out.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i) {
        out += piece;
    }
    return out;
}

} // namespace

TEST(JsonReader, TwoHundredThousandLevelsOfNesting) {
    constexpr size_t depth = 200'000;
    DeepCase arrays{Repeat(u"[", depth) + Repeat(u"]", depth)};
    ParseOnNormalStack(arrays);
    EXPECT_EQ(arrays.code, 0);
    EXPECT_EQ(arrays.depth, depth - 1); // the outer array's items are children of the root

    DeepCase objects{Repeat(u"{\"a\":", depth) + u"1" + Repeat(u"}", depth)};
    ParseOnNormalStack(objects);
    EXPECT_EQ(objects.code, 0);
    EXPECT_EQ(objects.depth, depth);

    DeepCase unclosed{Repeat(u"[", depth)};
    ParseOnNormalStack(unclosed);
    EXPECT_EQ(unclosed.code, -3);

    DeepCase mismatched{Repeat(u"[", depth) + u"}"};
    ParseOnNormalStack(mismatched);
    EXPECT_EQ(mismatched.code, -2);
}

TEST(JsonReader, LoadJsonFileReadsWindows1252) {
    CTestFolder folder;
    struct Case {
        std::string name;
        std::string bytes;
        int code;
        std::u16string shape;
    };
    const Case cases[] = {
        {"cp1252.json", "{\"a\": \"caf\xE9 \x80\"}", 0, u"JSON{a=caf\u00E9 \u20AC}"},
        {"zero.json", std::string("{\"a\": 1}\0{{{", 12), 0, u"JSON{a=1}"},
        {"bom.json", "\xEF\xBB\xBF{\"a\": 1}", -2, u""},
        {"empty.json", "", 0, u"JSON"},
        {"open.json", "{\"a\": [", -3, u""},
    };
    for (const Case& c : cases) {
        folder.Write(c.name, c.bytes);
        CXmlDocument document;
        EXPECT_EQ(document.LoadJsonFile(folder.Wide() + CString::FromUtf8(c.name)), c.code) << c.name;
        EXPECT_EQ(Shape(document.root), c.shape) << c.name;
    }
}

TEST(JsonReader, LoadJsonFileFailureKeepsTheEarlierTree) {
    CTestFolder folder;
    folder.Write("sub/map.json", "{\"k\": \"v\"}");
    CXmlDocument document;
    // Backslashes separate folders as well.
    ASSERT_EQ(document.LoadJsonFile(folder.Wide(u"\\") + u"sub\\map.json"), 0);
    EXPECT_EQ(document.LoadJsonFile(folder.Wide() + u"missing.json"), -2);
    EXPECT_EQ(document.LoadJsonFile(folder.Wide() + u"sub"), -2); // a folder cannot be read
    // A pipe named like a map is refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo((folder.Path() / "pipe.json").c_str(), 0600), 0);
    EXPECT_EQ(document.LoadJsonFile(folder.Wide() + u"pipe.json"), -2);
    EXPECT_EQ(document.LoadJsonFile(u"/dev/zero"), -2);
    EXPECT_EQ(Shape(document.root), u"JSON{k=v}");
}

namespace {

// Maps made of pieces that take each path of both readers: blanks and comments in every
// place, escapes, keys with blanks, unquoted words holding brackets or quotes, empty
// containers, arrays in arrays.
class CMapMaker {
public:
    explicit CMapMaker(unsigned seed) : m_random(seed) {}

    std::u16string Make() {
        std::u16string out;
        Value(out, 0);
        Blank(out);
        return out;
    }

private:
    size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }
    void Blank(std::u16string& out) {
        const char16_t* blanks[] = {u"", u"", u"", u" ", u"\t", u"\r\n  ", u"\n", u" // note\n", u"/x\r"};
        out += blanks[Pick(std::size(blanks))];
    }
    void String(std::u16string& out) {
        const char16_t* texts[] = {
            u"",           u"a",   u" padded\t", u"glyph-12",  u"q\\\"x",   u"\\u00e9\\uABCD",
            u"\\n\\/\\\\", u"a/b", u"{[:,]}",    u"caf\u00E9", u"\x01\x7F", u"a-rather-long-name-1234"};
        out += u"\"";
        out += texts[Pick(std::size(texts))];
        out += u"\"";
    }
    void Value(std::u16string& out, int depth) {
        Blank(out);
        const size_t kind = depth < 4 ? Pick(5) : 3 + Pick(2);
        if (kind < 2) {
            const bool object = kind == 0;
            out += object ? u"{" : u"[";
            const size_t count = Pick(4);
            for (size_t i = 0; i < count; ++i) {
                out += i ? u"," : u"";
                if (object) {
                    Blank(out);
                    String(out);
                    Blank(out);
                    out += u":";
                }
                Value(out, depth + 1);
                Blank(out);
            }
            Blank(out);
            out += object ? u"}" : u"]";
        } else if (kind == 3) {
            String(out);
        } else {
            const char16_t* words[] = {u"1",   u"-2.5e3", u"true", u"null", u"word",
                                       u"1:2", u"a{b",    u"x\"y", u"a/b"};
            out += words[Pick(std::size(words))];
        }
    }

    std::mt19937 m_random;
};

bool SameTree(const CXmlElement& a, const CXmlElement& b) {
    if (a.name != b.name || a.value != b.value || a.children.size() != b.children.size()) {
        return false;
    }
    for (size_t i = 0; i < a.children.size(); ++i) {
        if (!SameTree(*a.children[i], *b.children[i])) {
            return false;
        }
    }
    return true;
}

// ParseJson against the token reader alone: the same code, the same raise, the same tree.
::testing::AssertionResult ReadAlike(const std::u16string& text) {
    CXmlDocument direct;
    CXmlDocument tokens;
    int codes[2] = {};
    bool raised[2] = {};
    try {
        codes[0] = direct.ParseJson(text.c_str());
    } catch (const CInvalidArgException&) {
        raised[0] = true;
    }
    try {
        codes[1] = ParseJsonWithTokens(tokens, text.c_str());
    } catch (const CInvalidArgException&) {
        raised[1] = true;
    }
    if (codes[0] != codes[1] || raised[0] != raised[1] || !SameTree(direct.root, tokens.root)) {
        return ::testing::AssertionFailure()
               << CString(text.c_str(), static_cast<int>(text.size())).ToUtf8() << ": " << codes[0]
               << (raised[0] ? " raised" : "") << " " << CString(Shape(direct.root)).ToUtf8() << " against "
               << codes[1] << (raised[1] ? " raised" : "") << " " << CString(Shape(tokens.root)).ToUtf8();
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// Well-formed maps, which ParseJson reads straight into elements, and the same maps cut short
// or with one character changed or added, which it leaves to the token reader.
TEST(JsonReader, WhicheverReaderBuildsTheTreeItIsTheSame) {
    CMapMaker maker(20261225);
    std::mt19937 random(7);
    const char16_t odd[] = {u'\0', u'"', u'\\', u'/', u',', u':', u'[', u']', u'{',
                            u'}',  u' ', u'\n', u'u', u'x', u'1', 0x7F, 0xE9, 0x01};
    size_t failures = 0;
    for (int n = 0; n < 400 && failures < 5; ++n) {
        const std::u16string map = maker.Make();
        std::vector<std::u16string> texts{map};
        for (size_t cut = 0; cut < map.size(); ++cut) {
            texts.push_back(map.substr(0, cut));
        }
        for (int k = 0; k < 40 && !map.empty(); ++k) {
            const size_t at = std::uniform_int_distribution<size_t>(0, map.size() - 1)(random);
            const char16_t c = odd[std::uniform_int_distribution<size_t>(0, std::size(odd) - 1)(random)];
            std::u16string changed = map;
            changed[at] = c;
            texts.push_back(changed);
            std::u16string added = map;
            added.insert(added.begin() + static_cast<std::ptrdiff_t>(at), c);
            texts.push_back(added);
        }
        for (const std::u16string& text : texts) {
            const ::testing::AssertionResult alike = ReadAlike(text);
            EXPECT_TRUE(alike);
            failures += alike ? 0 : 1;
        }
    }
}
