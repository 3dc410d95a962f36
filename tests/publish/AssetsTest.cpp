/*
 * Checks how an object's track list doubles as a numbered list of asset files. Each track is a
 * string cut at bars, with the audio file in field 0 and the cover in field 3. With n tracks,
 * index i is the audio of track i and n + i its cover. Reading takes out one field, setting
 * rebuilds the whole entry, and an index outside 0 to 2n - 1 raises an exception and leaves the
 * list as it was.
 */
#include "Exceptions.h"
#include "KyvaneExtension.h"
#include "web/Formatters.h"

#include <gtest/gtest.h>

namespace {
std::vector<CString> Tracks(const CKyvaneExtension& o) {
    return {o.tracks.begin(), o.tracks.end()};
}
} // namespace

TEST(Assets, NewObjectListsAudioThenCovers) {
    CKyvaneExtension o;
    ASSERT_EQ(o.GetAssetCount(), 10);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(o.GetAssetFileName(i), ExtractField(o.tracks[i], 0, u'|')) << i;
        EXPECT_EQ(o.GetAssetFileName(i + 5), ExtractField(o.tracks[i], 3, u'|')) << i;
    }
    // Above zero, not merely found: something has to stand before the file name.
    EXPECT_TRUE(o.GetAssetFileName(0).Find(u"audio-demo-01.mp3") > 0);
    EXPECT_TRUE(o.GetAssetFileName(5).Find(u"cover-art-06.jpg") > 0);
}

struct SetCase {
    const char16_t* entry;
    // Index 1 is this entry's audio and 4, that is 3 + 1, its cover.
    int index; // in a list of three tracks, this entry being the second
    const char16_t* text;
    const char16_t* expected;
};

TEST(Assets, SettingRewritesTheEntryWithFourFields) {
    // Short entries are padded with empty fields, so a cover set on `only.mp3` lands behind three
    // bars. Fields past the fourth are dropped.
    const SetCase cases[] = {
        {u"a.mp3|Title|Artist|a.png", 1, u"b.mp3", u"b.mp3|Title|Artist|a.png"},
        {u"a.mp3|Title|Artist|a.png", 4, u"C:\\Art\\b.jpg", u"a.mp3|Title|Artist|C:\\Art\\b.jpg"},
        {u"only.mp3", 1, u"new.mp3", u"new.mp3|||"},
        {u"only.mp3", 4, u"c.png", u"only.mp3|||c.png"},
        {u"a.mp3|T|A", 4, u"c.png", u"a.mp3|T|A|c.png"},
        {u"a.mp3|T|A|c.png|extra|more", 1, u"b.mp3", u"b.mp3|T|A|c.png"},
        {u"a.mp3|T|A|c.png", 4, u"", u"a.mp3|T|A|"},
        // Stored as given: a bar moves the later fields along.
        {u"a.mp3|T|A|c.png", 1, u"x|y", u"x|y|T|A|c.png"},
        {u"", 1, u"\u00e9t\u00e9 \U0001F3B5.mp3", u"\u00e9t\u00e9 \U0001F3B5.mp3|||"},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(CString(c.entry).ToUtf8() + " @" + std::to_string(c.index));
        CKyvaneExtension o;
        o.tracks.RemoveAll();
        o.tracks.Add(u"first.mp3|1|1|first.png");
        o.tracks.Add(c.entry);
        o.tracks.Add(u"third.mp3|3|3|third.png");
        o.SetAssetFileName(c.index, c.text);
        EXPECT_EQ(o.tracks[1], CString(c.expected));
        EXPECT_EQ(o.tracks[0], CString(u"first.mp3|1|1|first.png"));
        EXPECT_EQ(o.tracks[2], CString(u"third.mp3|3|3|third.png"));
        // For the text `x|y` the audio reads back as `x`, because the stored bar now ends field 0.
        EXPECT_EQ(o.GetAssetFileName(c.index), ExtractField(CString(c.expected), c.index < 3 ? 0 : 3, u'|'));
    }
}

TEST(Assets, SettingAsset7ReplacesTheThirdCover) {
    CKyvaneExtension o;
    const CString before = o.tracks[2];
    // With five tracks, 7 is 5 + 2, the cover of the third.
    o.SetAssetFileName(7, u"covers/new.jpg");
    EXPECT_EQ(o.tracks[2], ExtractField(before, 0, u'|') + u"|Silvered Echoes|Mirror Static|covers/new.jpg");
    EXPECT_EQ(o.GetAssetFileName(7), CString(u"covers/new.jpg"));
    EXPECT_EQ(o.GetAssetFileName(2), ExtractField(before, 0, u'|'));
}

TEST(Assets, MissingCoverIsCountedAndEmpty) {
    CKyvaneExtension o;
    o.tracks.RemoveAll();
    o.tracks.Add(u"a.mp3|T");
    // The count is twice the tracks, whether or not a cover is there, so index 1 is valid and
    // reads as empty.
    EXPECT_EQ(o.GetAssetCount(), 2);
    EXPECT_EQ(o.GetAssetFileName(0), CString(u"a.mp3"));
    EXPECT_TRUE(o.GetAssetFileName(1).IsEmpty());
}

TEST(Assets, IndexesOutsideTheListRaiseAndChangeNothing) {
    struct Case {
        int tracks;
        int index;
    };
    // These cover the first index past the end, negatives, the int extremes, where adding or
    // subtracting the track count could overflow, and an empty list, where even 0 is outside.
    const Case cases[] = {{5, 10}, {5, -1}, {5, 11}, {5, INT32_MAX}, {5, INT32_MIN}, {0, 0}, {0, -1}, {1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tracks << " tracks, index " << c.index);
        CKyvaneExtension o;
        while (o.tracks.GetSize() > c.tracks) {
            o.tracks.RemoveAt(o.tracks.GetUpperBound());
        }
        const auto before = Tracks(o);
        EXPECT_EQ(o.GetAssetCount(), 2 * c.tracks);
        EXPECT_THROW(o.GetAssetFileName(c.index), CInvalidArgException);
        EXPECT_THROW(o.SetAssetFileName(c.index, u"x"), CInvalidArgException);
        EXPECT_EQ(Tracks(o), before);
    }
}
