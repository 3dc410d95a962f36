#include "iconfont/XmlDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

CXmlElement* AddNamed(CXmlElement& parent, const char16_t* name) {
    CXmlElement* child = parent.AddChild();
    child->name = name;
    return child;
}

} // namespace

TEST(XmlDocument, WalkYieldsChildrenInOrderThenNullAndRestarts) {
    CXmlDocument document;
    AddNamed(document.root, u"a");
    AddNamed(document.root, u"b");
    AddNamed(document.root, u"c");
    for (int round = 0; round < 2; ++round) {
        std::u16string seen;
        for (CXmlElement* e = document.GetFirstChild(&document.root); e;
             e = document.GetNextChild(&document.root)) {
            seen += e->name.Str();
        }
        EXPECT_EQ(seen, u"abc");
        EXPECT_EQ(document.GetNextChild(&document.root), nullptr);
    }
}

TEST(XmlDocument, EachElementHasItsOwnCursor) {
    CXmlDocument document;
    CXmlElement* a = AddNamed(document.root, u"a");
    AddNamed(*a, u"a1");
    AddNamed(*a, u"a2");
    CXmlElement* b = AddNamed(document.root, u"b");
    AddNamed(*b, u"b1");

    std::u16string seen;
    for (CXmlElement* e = document.GetFirstChild(&document.root); e;
         e = document.GetNextChild(&document.root)) {
        for (CXmlElement* g = document.GetFirstChild(e); g; g = document.GetNextChild(e)) {
            seen += g->name.Str() + u",";
        }
    }
    EXPECT_EQ(seen, u"a1,a2,b1,");

    // Two walks over the same parent share one cursor.
    EXPECT_EQ(document.GetFirstChild(a)->name, CString(u"a1"));
    EXPECT_EQ(document.GetFirstChild(a)->name, CString(u"a1"));
    EXPECT_EQ(document.GetNextChild(a)->name, CString(u"a2"));
    EXPECT_EQ(document.GetNextChild(a), nullptr);
}

TEST(XmlDocument, NoChildrenAndSingleChild) {
    CXmlDocument document;
    EXPECT_EQ(document.GetFirstChild(&document.root), nullptr);
    EXPECT_EQ(document.GetNextChild(&document.root), nullptr);
    CXmlElement* only = AddNamed(document.root, u"only");
    EXPECT_EQ(document.GetFirstChild(&document.root), only);
    EXPECT_EQ(document.GetNextChild(&document.root), nullptr);
}

TEST(XmlDocument, ClearEmptiesTheRoot) {
    CXmlDocument document;
    document.root.name = u"JSON";
    document.root.value = u"v";
    AddNamed(*AddNamed(document.root, u"a"), u"deep");
    document.GetFirstChild(&document.root);
    document.Clear();
    EXPECT_TRUE(document.root.children.empty());
    EXPECT_TRUE(document.root.name.IsEmpty());
    EXPECT_TRUE(document.root.value.IsEmpty());
    EXPECT_EQ(document.root.childCursor, -1);
    EXPECT_EQ(document.GetNextChild(&document.root), nullptr);
}

TEST(XmlDocument, DecodedValueDecodesReferences) {
    CXmlElement element;
    element.value = u"Arrow &amp; Up &#65;";
    EXPECT_EQ(element.GetDecodedValue(), CString(u"Arrow & Up A"));
    EXPECT_EQ(element.value, CString(u"Arrow &amp; Up &#65;"));
}

TEST(XmlDocument, DeepTreeIsFreedWithoutRecursion) {
    auto root = std::make_unique<CXmlElement>();
    CXmlElement* at = root.get();
    for (int i = 0; i < 1'000'000; ++i) {
        at = at->AddChild();
    }
    root.reset(); // a recursive destructor would overflow the stack here
    SUCCEED();
}

// Documents take their elements from blocks that outlive them for the next document of the
// thread: trees read one after another, side by side, cleared or cut down in part must
// never share an element.
TEST(XmlDocument, DocumentsSideBySideKeepTheirOwnElements) {
    auto map = [](int glyphs, const char16_t* word) {
        std::u16string json = u"{\"icons\": {";
        for (int i = 0; i < glyphs; ++i) {
            json += (i ? u", \"" : u"\"") + CString::FromUtf8(std::to_string(i)).Str() +
                    u"\": {\"name\": \"" + word + u"-long-enough-to-allocate\", \"tags\": [\"a\", \"b\"]}";
        }
        return json + u"}}";
    };
    auto shape = [](const CXmlDocument& d) {
        std::u16string out;
        std::vector<const CXmlElement*> pending{&d.root};
        while (!pending.empty()) {
            const CXmlElement* e = pending.back();
            pending.pop_back();
            out += e->name.Str() + u"=" + e->value.Str() + u";";
            for (auto child = e->children.rbegin(); child != e->children.rend(); ++child) {
                pending.push_back(child->get());
            }
        }
        return out;
    };
    const std::u16string first = map(3000, u"first");
    const std::u16string second = map(2000, u"second");
    const std::u16string third = map(4000, u"third");

    auto a = std::make_unique<CXmlDocument>();
    CXmlDocument b;
    ASSERT_EQ(a->ParseJson(first.c_str()), 0);
    ASSERT_EQ(b.ParseJson(second.c_str()), 0);
    const std::u16string secondShape = shape(b);
    // Part of a's tree goes on its own, then the rest with a.
    a->root.children.front()->children.front()->RemoveAllChildren();
    a->root.children.front()->children.erase(a->root.children.front()->children.begin() + 1);
    a.reset();
    CXmlDocument c;
    ASSERT_EQ(c.ParseJson(third.c_str()), 0);
    CXmlDocument fresh;
    ASSERT_EQ(fresh.ParseJson(third.c_str()), 0);
    EXPECT_EQ(shape(b), secondShape);
    EXPECT_EQ(shape(c), shape(fresh));
    EXPECT_EQ(c.root.children.front()->children.size(), 4000u);
    // An element added by hand to a read tree goes with the tree.
    c.root.children.front()->AddChild()->value = u"added by hand, long enough to allocate";
    b.Clear();
    ASSERT_EQ(b.ParseJson(u"{\"x\": \"y\"}"), 0);
    EXPECT_EQ(shape(b), u"JSON=;x=y;");
    EXPECT_EQ(shape(c), shape(fresh) + u"=added by hand, long enough to allocate;");
}

namespace {

int g_countedGone = 0;

// An element made by hand on the heap, that tells when it is destroyed.
struct CCountedElement : CXmlElement {
    ~CCountedElement() override { ++g_countedGone; }
};

} // namespace

// The teardown lets go of children from the document's own blocks without destroying them
// one by one; an element made by hand and one moved over from another document are not from
// those blocks: each is torn down once, the one made by hand with the tree.
TEST(XmlDocument, ChildrenFromElsewhereAreTornDownOnce) {
    std::u16string json = u"{\"icons\": {";
    for (int i = 0; i < 2000; ++i) {
        json += (i ? u", \"" : u"\"") + CString::FromUtf8(std::to_string(i)).Str() + u"\": {\"name\": \"n\"}";
    }
    json += u"}}";
    CXmlDocument other;
    ASSERT_EQ(other.ParseJson(json.c_str()), 0);
    g_countedGone = 0;
    {
        CXmlDocument document;
        ASSERT_EQ(document.ParseJson(json.c_str()), 0);
        auto& glyphs = document.root.children.front()->children;
        auto* byHand = new CCountedElement;
        byHand->AddChild()->AddChild()->value = u"a heap subtree, long enough to allocate";
        glyphs.back()->children.emplace_back(byHand);
        glyphs.front()->children.push_back(std::move(other.root.children.front()->children.back()));
        other.root.children.front()->children.pop_back();
        EXPECT_EQ(glyphs.front()->children.back()->name, CString(u"1999"));
    }
    EXPECT_EQ(g_countedGone, 1);
    // The other document, short of the moved element, and the blocks serve again.
    other.Clear();
    CXmlDocument again;
    ASSERT_EQ(again.ParseJson(json.c_str()), 0);
    EXPECT_EQ(again.root.children.front()->children.size(), 2000u);
}
