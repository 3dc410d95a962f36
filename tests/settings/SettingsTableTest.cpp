// The one table of settings and the record functions, on the settings layer alone.
#include "settings/SettingsTable.h"
#include "settings/SettingsRecord.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

TEST(SettingsTable, NamesAndRecordItemsAreEachThereOnce) {
    std::set<std::string> names;
    std::map<int, std::string> items;
    for (const SettingInfo& s : Settings()) {
        EXPECT_TRUE(names.insert(s.name).second) << s.name;
        // Addresses are compared, so the lookup has to return the table's own row and not a copy.
        // The loop variable must stay a reference for this to work.
        EXPECT_EQ(FindSetting(s.name), &s) << s.name;
        EXPECT_TRUE(items.emplace(s.recordItem, s.name).second) << s.name << " shares item " << s.recordItem;
    }
    // The sum of 53 agrees with the record: items 3 to 57 are 55 numbers, less the two reserved
    // ones.
    EXPECT_EQ(names.size(), 36u + 16u + 1u); // 36 members, visible.0 to visible.15, the track list
    // Items 3 to 57 of the record, but for the two reserved ones.
    for (int item = 3; item <= 57; ++item) {
        EXPECT_EQ(items.count(item), item == 37 || item == 44 ? 0u : 1u) << "item " << item;
    }
    // std::map is sorted by key, so the first and last entries are the lowest and highest item,
    // and nothing lies outside 3 to 57.
    EXPECT_EQ(items.begin()->first, 3);
    EXPECT_EQ(items.rbegin()->first, 57);
    // Subscripting would insert an empty name for a missing item, so these lookups come after the
    // checks on count and bounds. The reserved item 44 separates visible.3 at 43 from visible.4 at
    // 45.
    EXPECT_EQ(items[35], "tracks");
    EXPECT_EQ(items[40], "visible.0");
    EXPECT_EQ(items[45], "visible.4");
    EXPECT_EQ(items[56], "visible.15");
    // Names must match exactly: no index past 15, no leading zero and no difference in case.
    EXPECT_EQ(FindSetting("visible.16"), nullptr);
    EXPECT_EQ(FindSetting("visible.01"), nullptr);
    EXPECT_EQ(FindSetting("FontSize"), nullptr);
}

TEST(SettingsTable, RangesAreThoseOfTheSettingsPage) {
    // The control numbers leave out 5104 between visible.3 and visible.4, so visible.15 is 5105 +
    // 11 = 5116.
    const struct {
        const char* name;
        int min, max, control;
    } cases[] = {
        {"borderWidth", 0, 20, 5088},
        {"coverSize", 40, 999, 5092},
        {"padding", 0, 99, 5062},
        {"borderRadius", 0, 999, 5030},
        {"spacing", 0, 100, 5078},
        {"trackPaddingX", 0, 99, 5070},
        {"trackPaddingY", 0, 99, 5072},
        {"controlSize", 12, 128, 5034},
        {"controlRadius", 0, 999, 5031},
        {"shadowOffsetX", -255, 255, 609},
        {"shadowOffsetY", -255, 255, 610},
        {"shadowAlpha", 0, 255, 1006},
        {"shadowBlur", 0, 255, 1005},
        {"layout", 0, 1, 5096},
        {"preset", 0, 5, 5097},
        {"visible.0", 0, 1, 5100},
        {"visible.3", 0, 1, 5103},
        {"visible.4", 0, 1, 5105},
        {"visible.15", 0, 1, 5116},
    };
    for (const auto& c : cases) {
        const SettingInfo* s = FindSetting(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->range, SettingRange::MinMax) << c.name;
        EXPECT_EQ(s->control, c.control) << c.name;
        // Both ends belong to the range, and the first number beyond each end is refused. For
        // coverSize, 40 and 999 pass while 39 and 1000 fail.
        EXPECT_TRUE(InRange(*s, c.min) && InRange(*s, c.max)) << c.name;
        EXPECT_FALSE(InRange(*s, c.min - 1)) << c.name;
        EXPECT_FALSE(InRange(*s, c.max + 1)) << c.name;
    }
    const SettingInfo* size = FindSetting("fontSize");
    ASSERT_NE(size, nullptr);
    // The font size follows a list of sizes and not a plain interval: 16 and 18 are accepted but
    // 17 is not, and 30 is refused between 28 and 32.
    for (int points : {6, 9, 16, 18, 28, 32, 96}) {
        EXPECT_TRUE(InRange(*size, points)) << points;
    }
    for (int points : {5, 17, 19, 30, 97, -3}) {
        EXPECT_FALSE(InRange(*size, points)) << points;
    }
    // Settings no page edits take any number.
    for (const char* name : {"glassOpacity", "barThickness", "displayMode"}) {
        const SettingInfo* s = FindSetting(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->control, 0) << name;
        // The two extremes of int leave no room for a hidden limit.
        EXPECT_TRUE(InRange(*s, INT32_MIN) && InRange(*s, INT32_MAX)) << name;
    }
}

TEST(SettingsRecord, DefaultsOverwriteEverySettingAndAppendTheSamples) {
    CPlayerSettings record;
    for (const SettingInfo& s : Settings()) {
        // The kind tells which member pointer of the row applies, so each is used only under its
        // own kind. NumberOf serves both Int and Flag and returns a reference that can be
        // assigned.
        switch (s.kind) {
        case SettingKind::Text:
            record.*(s.text) = u"changed";
            break;
        case SettingKind::Int:
        case SettingKind::Flag:
            NumberOf(record, s) = 12345;
            break;
        case SettingKind::Colour:
            record.*(s.colour) = 0x123456;
            break;
        case SettingKind::Tracks:
            record.tracks.Add(u"kept.mp3|Kept");
            break;
        }
    }
    // Scalars and texts are overwritten, but the sample tracks are added behind those already in
    // the list.
    SetDefaultSettings(record);
    const CPlayerSettings fresh;
    for (const SettingInfo& s : Settings()) {
        if (s.kind == SettingKind::Text) {
            EXPECT_EQ(record.*(s.text), fresh.*(s.text)) << s.name;
        } else if (s.kind == SettingKind::Colour) {
            EXPECT_EQ(record.*(s.colour), fresh.*(s.colour)) << s.name;
        } else if (s.kind != SettingKind::Tracks) {
            EXPECT_EQ(NumberOf(record, s), NumberOf(fresh, s)) << s.name;
        }
    }
    // Fixed values are checked as well, since the comparison above would also pass if both records
    // shared the same wrong default.
    EXPECT_EQ(record.coverSize, 280);
    EXPECT_EQ(record.glassColor, 0x191414u);
    EXPECT_EQ(record.iconFontFamily, CString(u"Font Awesome"));
    EXPECT_EQ(record.visible[15], 1);
    // One track was added by the loop and five samples follow, so the samples occupy indexes 1 to
    // 5.
    ASSERT_EQ(record.tracks.GetSize(), 6);
    EXPECT_EQ(record.tracks[0], CString(u"kept.mp3|Kept"));
    EXPECT_EQ(CTrackEntry::Parse(record.tracks[1]).title, CString(u"Crystal Horizons"));
    EXPECT_EQ(CTrackEntry::Parse(record.tracks[5]).artist, CString(u"Prismatic Choir"));
}

TEST(SettingsRecord, TrackEntriesSplitAtEveryBar) {
    const struct {
        const char16_t* entry;
        const char16_t* url;
        const char16_t* title;
        const char16_t* artist;
        const char16_t* cover;
    } cases[] = {
        {u"a.mp3", u"a.mp3", u"", u"", u""},
        {u"a.mp3|T|A", u"a.mp3", u"T", u"A", u""},
        {u"a.mp3|T|A|c.jpg", u"a.mp3", u"T", u"A", u"c.jpg"},
        {u"a.mp3|T|x|A|c.jpg", u"a.mp3", u"T", u"x", u"A"}, // a "|" in the title moves the rest along
        {u"", u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        const CTrackEntry t = CTrackEntry::Parse(c.entry);
        EXPECT_EQ(t.url, CString(c.url));
        EXPECT_EQ(t.title, CString(c.title));
        EXPECT_EQ(t.artist, CString(c.artist));
        EXPECT_EQ(t.cover, CString(c.cover));
        // Reading one field directly must agree with a full parse, also when the field is missing
        // and comes back empty.
        EXPECT_EQ(CTrackEntry::FieldOf(c.entry, CTrackEntry::kArtist), CString(c.artist));
    }
    // Join keeps the bar of an empty field; without it the cover would move into the artist's
    // place.
    EXPECT_EQ((CTrackEntry{u"u", u"t", u"", u"c"}.Join()), CString(u"u|t||c"));
}

TEST(SettingsRecord, BreakpointValuesFileAndLoadSixNumbers) {
    CPlayerSettings record;
    CMapStringToString data;
    // The index becomes the key as decimal text, here "-1". The six values are font size, padding,
    // track padding X and Y, control size and cover size, in that order.
    StoreBreakpointValues(record, data, -1);
    CString filed;
    ASSERT_TRUE(data.Lookup(u"-1", filed));
    EXPECT_EQ(filed, CString(u"10|30|15|15|40|280"));

    // Five fields instead of six: a plain number, an empty one, another number, one with a leading
    // space and trailing letter, and one without digits. The cover size is missing altogether.
    data.SetAt(u"2", u"12||7| 9x|oops");
    LoadBreakpointValues(record, data, 2);
    EXPECT_EQ(record.fontSize, 12);
    EXPECT_EQ(record.padding, 30); // empty field: kept
    EXPECT_EQ(record.trackPaddingX, 7);
    EXPECT_EQ(record.trackPaddingY, 9); // leading digits count
    EXPECT_EQ(record.controlSize, 0);   // no digits read as 0
    EXPECT_EQ(record.coverSize, 280);   // missing field: kept

    LoadBreakpointValues(record, data, 5); // nothing filed: nothing changes
    EXPECT_EQ(record.fontSize, 12);
}
