#include "iconfont/XmlDocument.h"

#include <gtest/gtest.h>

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
