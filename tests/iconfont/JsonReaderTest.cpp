#include "TestFolder.h"
#include "iconfont/XmlDocument.h"

#include "Exceptions.h"

#include <gtest/gtest.h>
#include <pthread.h>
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
