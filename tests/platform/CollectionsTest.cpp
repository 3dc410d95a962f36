/*
 * Tests the string map and the string array through their public calls. The map is filled, changed
 * and then read back by Walk, which turns it into a vector so that order and count can be checked
 * together. The array test builds one array step by step, so each index it checks depends on the
 * inserts and removals before it.
 */
#include "Collections.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<std::pair<CString, CString>> Walk(const CMapStringToString& map) {
    std::vector<std::pair<CString, CString>> pairs;
    // GetNextAssoc moves pos on as it reads a pair and leaves it null after the last, which ends
    // the loop.
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString k, v;
        map.GetNextAssoc(pos, k, v);
        pairs.emplace_back(k, v);
    }
    return pairs;
}
} // namespace

TEST(MapStringToString, ReplacesOnSameKeyAndWalksInInsertionOrder) {
    CMapStringToString map(10);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    map.SetAt(u"-1", u"a");
    map.SetAt(u"3", u"b");
    map.SetAt(u"0", u"c");
    // The key keeps its first place and only its value changes, so the count stays 3.
    map.SetAt(u"-1", u"d");
    ASSERT_EQ(map.GetCount(), 3);
    auto pairs = Walk(map);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].first, CString(u"-1"));
    EXPECT_EQ(pairs[0].second, CString(u"d"));
    EXPECT_EQ(pairs[2].first, CString(u"0"));

    EXPECT_TRUE(map.RemoveKey(u"3"));
    EXPECT_FALSE(map.RemoveKey(u"3"));
    CString v;
    EXPECT_FALSE(map.Lookup(u"3", v));
    EXPECT_EQ(Walk(map).size(), 2u);
    map[u"new"] = u"x";
    EXPECT_EQ(Walk(map).back().first, CString(u"new"));
}

TEST(MapStringToString, StaysConsistentThroughManyRemovals) {
    CMapStringToString map;
    for (int i = 0; i < 200; ++i) {
        CString k;
        k.Format(u"%d", i);
        map.SetAt(k, k);
    }
    for (int i = 0; i < 200; i += 2) {
        CString k;
        k.Format(u"%d", i);
        ASSERT_TRUE(map.RemoveKey(k));
    }
    auto pairs = Walk(map);
    ASSERT_EQ(pairs.size(), 100u);
    EXPECT_EQ(pairs.front().first, CString(u"1"));
    EXPECT_EQ(pairs.back().first, CString(u"199"));
    CString v;
    EXPECT_TRUE(map.Lookup(u"151", v));
    EXPECT_EQ(v, CString(u"151"));
}

TEST(StringArray, IndexesOutOfRangeRaiseInvalidArgument) {
    CStringArray a;
    a.Add(u"x");
    a.InsertAt(0, u"w");
    a.InsertAt(2, u"y");
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[0], CString(u"w"));
    EXPECT_EQ(a[2], CString(u"y"));
    EXPECT_THROW(a.GetAt(3), CInvalidArgException);
    EXPECT_THROW(a.GetAt(-1), CInvalidArgException);
    // Two elements from index 2 would need index 3, past the end; the array stays as it was.
    EXPECT_THROW(a.RemoveAt(2, 2), CInvalidArgException);
    a.RemoveAt(1);
    EXPECT_EQ(a[1], CString(u"y"));
    a.SetSize(5);
    EXPECT_TRUE(a[4].IsEmpty());
}
