/*
 * Checks the binary settings record byte for byte and member by member: what a new object writes,
 * what loading restores, and what remains when the input is cut short or altered. Most tests fill
 * a source object, store it to bytes in memory, sometimes patch those bytes at computed offsets,
 * load them into a second object and compare the two. The offsets rest on the record's fixed item
 * order, so a new or resized item shifts them. Loading merges the breakpoint map but replaces the
 * track list, which is why several tests empty the target's map first.
 */
#include "Archive.h"
#include "KyvaneExtension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {
using Bytes = std::vector<BYTE>;

Bytes StoreRecord(CKyvaneExtension& object) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
    return file.GetData();
}

// Exceptions pass through to the caller, and the object then keeps the items that were read before
// the failure.
void LoadRecord(CKyvaneExtension& object, const Bytes& bytes) {
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

// The cause of the archive exception that loading raises, or -1 when it loads.
int CauseOfLoad(CKyvaneExtension& object, const Bytes& bytes) {
    try {
        LoadRecord(object, bytes);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

// Reads hex bytes separated by white space, with "#" starting a comment. A file that cannot be
// opened records a failure and yields an empty vector; EXPECT is used because ASSERT cannot return
// from a function with a result.
Bytes ReadHexFixture(const std::string& name) {
    std::ifstream in(std::string(LUMIFROST_TEST_DATA) + "/data/" + name);
    EXPECT_TRUE(in) << name;
    Bytes bytes;
    std::string line;
    while (std::getline(in, line)) {
        // When the line has no "#", find gives npos and substr then takes the whole line.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string hex;
        while (words >> hex) {
            bytes.push_back(static_cast<BYTE>(std::stoi(hex, nullptr, 16)));
        }
    }
    return bytes;
}

CString Text(const char16_t* s) {
    return CString(s);
}

// Bytes of a wide text shorter than 255 characters: tag, one length byte, the units.
size_t TextSize(const CString& s) {
    // The 4 is three tag bytes (FF FE FF) plus the length byte. The text "-1" takes 4 + 2 * 2 = 8
    // bytes.
    return 4 + 2 * static_cast<size_t>(s.GetLength());
}

std::vector<CString> Tracks(const CKyvaneExtension& o) {
    return {o.tracks.begin(), o.tracks.end()};
}

// Pairs come in the map's own iteration order and are not sorted, so two results are equal only if
// both maps also iterate alike.
std::vector<std::pair<CString, CString>> Pairs(const CMapStringToString& map) {
    std::vector<std::pair<CString, CString>> out;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString key, value;
        map.GetNextAssoc(pos, key, value);
        out.emplace_back(key, value);
    }
    return out;
}

// Every stored member, in record order.
void ExpectSameSettings(const CKyvaneExtension& a, const CKyvaneExtension& b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.fontName, b.fontName);
    EXPECT_EQ(a.fontSize, b.fontSize);
    EXPECT_EQ(a.glassColor, b.glassColor);
    EXPECT_EQ(a.textMainColor, b.textMainColor);
    EXPECT_EQ(a.playlistColor, b.playlistColor);
    EXPECT_EQ(a.textMutedColor, b.textMutedColor);
    EXPECT_EQ(a.borderWidth, b.borderWidth);
    EXPECT_EQ(a.borderRadius, b.borderRadius);
    EXPECT_EQ(a.glassOpacity, b.glassOpacity);
    EXPECT_EQ(a.coverSize, b.coverSize);
    EXPECT_EQ(a.padding, b.padding);
    EXPECT_EQ(a.controlSize, b.controlSize);
    EXPECT_EQ(a.controlRadius, b.controlRadius);
    EXPECT_EQ(a.trackPaddingX, b.trackPaddingX);
    EXPECT_EQ(a.trackPaddingY, b.trackPaddingY);
    EXPECT_EQ(a.trackColor, b.trackColor);
    EXPECT_EQ(a.accentPrimaryColor, b.accentPrimaryColor);
    EXPECT_EQ(a.accentSecondaryColor, b.accentSecondaryColor);
    EXPECT_EQ(a.ambientBaseColor, b.ambientBaseColor);
    EXPECT_EQ(a.accentTertiaryColor, b.accentTertiaryColor);
    EXPECT_EQ(a.spacing, b.spacing);
    EXPECT_EQ(a.barThickness, b.barThickness);
    EXPECT_EQ(a.iconFontFamily, b.iconFontFamily);
    EXPECT_EQ(a.iconPlay, b.iconPlay);
    EXPECT_EQ(a.iconPause, b.iconPause);
    EXPECT_EQ(a.iconPrevious, b.iconPrevious);
    EXPECT_EQ(a.iconNext, b.iconNext);
    EXPECT_EQ(a.shadowColor, b.shadowColor);
    EXPECT_EQ(a.shadowOffsetX, b.shadowOffsetX);
    EXPECT_EQ(a.shadowOffsetY, b.shadowOffsetY);
    EXPECT_EQ(a.shadowBlur, b.shadowBlur);
    EXPECT_EQ(a.shadowAlpha, b.shadowAlpha);
    EXPECT_EQ(Tracks(a), Tracks(b));
    EXPECT_EQ(a.displayMode, b.displayMode);
    EXPECT_EQ(a.layout, b.layout);
    EXPECT_EQ(a.preset, b.preset);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(a.visible[i], b.visible[i]) << "visible " << i;
    }
    EXPECT_EQ(a.brandText, b.brandText);
    EXPECT_EQ(Pairs(a.breakpointData), Pairs(b.breakpointData));
}

// Gives every stored member a value unlike its default and unlike every other member, with
// non-ASCII texts, a surrogate pair and lengths on both sides of the prefix steps.
void ChangeEverything(CKyvaneExtension& o) {
    o.id = -123456789;
    o.fontName = Text(u"Fira \u00e9\u4e2d \U0001F3B5 Sans");
    // Odd seeds are negated, which gives 1000, -1001, 1002 and so on up to 1018 for the nineteenth
    // member. Many of these lie outside the ranges of the settings page, so the round trip also
    // shows that loading does not clamp.
    int seed = 1000;
    for (int* member : {&o.fontSize, &o.borderWidth, &o.borderRadius, &o.glassOpacity, &o.coverSize,
                        &o.padding, &o.controlSize, &o.controlRadius, &o.trackPaddingX, &o.trackPaddingY,
                        &o.spacing, &o.barThickness, &o.shadowOffsetX, &o.shadowOffsetY, &o.shadowBlur,
                        &o.shadowAlpha, &o.displayMode, &o.layout, &o.preset}) {
        *member = (seed % 2) ? -seed : seed;
        ++seed;
    }
    // Each step raises all three colour bytes by one: 0x102030, 0x112131, 0x122232. The bytes
    // differ within a colour as well, so swapped channels would show up too.
    DWORD colour = 0x00102030;
    for (COLORREF* member : {&o.glassColor, &o.textMainColor, &o.playlistColor, &o.textMutedColor,
                             &o.trackColor, &o.accentPrimaryColor, &o.accentSecondaryColor,
                             &o.ambientBaseColor, &o.accentTertiaryColor, &o.shadowColor}) {
        *member = colour;
        colour += 0x00010101;
    }
    o.accentTertiaryColor = 0xFF000001; // the top byte survives
    // A length up to 254 fits the single length byte and 255 is the first to need the 16-bit form.
    // 65534 is 0xFFFE, the word that marks wide text, so it has to move on to the 32-bit form.
    o.iconFontFamily = CString(u'f', 254);
    o.iconPlay = CString(u'p', 255);
    o.iconPause = CString(u'\u00fc', 65534);
    o.iconPrevious = CString();
    o.iconNext = Text(u"\U0001F3B5") + CString(u'n', 69998); // 70000 units
    o.tracks.RemoveAll();
    o.tracks.Add(u"C:\\Music\\\u00c9t\u00e9.mp3|\u00c9t\u00e9|Artist \U0001F3B8|C:\\Covers\\a.png");
    o.tracks.Add(u"");
    o.tracks.Add(u"https://example.org/a.mp3");
    // Indexes divisible by 3 get 0 and the others get i + 2, for example 3 at index 1 and 16 at
    // index 14. Values above 1 show that the flags travel as whole integers and are not reduced to
    // 0 or 1.
    for (int i = 0; i < 16; ++i) {
        o.visible[i] = i % 3 == 0 ? 0 : i + 2;
    }
    o.brandText = Text(u"Gl\u00e4serne \u00c9cho \U0001F3A7");
    o.breakpointData.RemoveAll();
    o.breakpointData.SetAt(u"-1", u"9|8|7|6|5|4");
    o.breakpointData.SetAt(u"768", u"12|20|10|10|36|200");
    o.breakpointData.SetAt(u"\u00e9", u"");
}
} // namespace

TEST(SettingsRecord, NewObjectWritesTheGoldenRecord) {
    CKyvaneExtension object;
    Bytes bytes = StoreRecord(object);
    Bytes golden = ReadHexFixture("new-object-record.hex");
    // The sizes are asserted first, so a length difference stops the test before the byte
    // comparisons below.
    ASSERT_EQ(bytes.size(), golden.size());
    EXPECT_EQ(bytes, golden);

    // In little-endian order this is version 100, id 0, then a wide text of 7 units with its first
    // three letters.
    const Bytes start = {0x64, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFE, 0xFF, 0x07, 'P', 0, 'o', 0, 'p', 0};
    EXPECT_TRUE(std::equal(start.begin(), start.end(), bytes.begin()));
    // The map closes the record: a 16-bit count of 1, the key "-1" with length 2, and the value
    // "10|30|15|15|40|280" with length 0x12, which is 18 characters.
    const Bytes end = {0x01, 0x00, 0xFF, 0xFE, 0xFF, 0x02, '-', 0,   '1', 0,   0xFF, 0xFE, 0xFF,
                       0x12, '1',  0,    '0',  0,    '|',  0,   '3', 0,   '0', 0,    '|',  0,
                       '1',  0,    '5',  0,    '|',  0,    '1', 0,   '5', 0,   '|',  0,    '4',
                       0,    '0',  0,    '|',  0,    '2',  0,   '8', 0,   '0', 0};
    EXPECT_TRUE(std::equal(end.rbegin(), end.rend(), bytes.rbegin()));
}

TEST(SettingsRecord, GoldenRecordLoadsIntoNewObjectSettings) {
    CKyvaneExtension changed;
    ChangeEverything(changed);
    changed.breakpointData.RemoveAll();
    LoadRecord(changed, ReadHexFixture("new-object-record.hex"));
    CKyvaneExtension fresh;
    ExpectSameSettings(changed, fresh);
}

TEST(SettingsRecord, EveryMemberChangedRoundTrips) {
    CKyvaneExtension source;
    ChangeEverything(source);
    source.rootFolder = u"/site/";
    Bytes bytes = StoreRecord(source);

    CKyvaneExtension target;
    target.breakpointData.RemoveAll();
    // The folder and the index get values that differ from the source's or the usual ones, so a
    // load that touched them would be noticed.
    target.rootFolder = u"/mine/";
    target.breakpointIndex = 3;
    LoadRecord(target, bytes);
    ExpectSameSettings(target, source);
    // Not part of the record.
    EXPECT_EQ(target.rootFolder, Text(u"/mine/"));
    EXPECT_EQ(target.breakpointIndex, 3);
    EXPECT_EQ(StoreRecord(target), bytes);
}

TEST(SettingsRecord, EmptyTrackListReplacesTheSampleTracks) {
    CKyvaneExtension source;
    source.tracks.RemoveAll();
    CKyvaneExtension target;
    // The target must start with tracks; otherwise an empty list after loading would prove
    // nothing.
    ASSERT_EQ(target.tracks.GetSize(), 5);
    LoadRecord(target, StoreRecord(source));
    EXPECT_TRUE(target.tracks.IsEmpty());
}

TEST(SettingsRecord, VersionAndReservedItemsAreIgnored) {
    CKyvaneExtension source;
    ChangeEverything(source);
    const Bytes bytes = StoreRecord(source);
    // Offsets of the reserved items 37 and 44, found from the end: item 58, item 57, 12 + 4 visible ints.
    CMemFile tail;
    {
        // The inner block ends the archive's life, which flushes its buffer, before the length of
        // the tail is read.
        CArchive ar(&tail, CArchive::store);
        ar << source.brandText;
        source.breakpointData.Serialize(ar);
    }
    // Going back from the end: the brand text and map, then visible.4 to visible.15 as 12
    // integers, then the 4 bytes of item 44 itself.
    const size_t item44 = bytes.size() - tail.GetLength() - 12 * 4 - 4;
    // Going back further: visible.0 to visible.3 take 16 bytes, and items 37, 38 and 39 take 12,
    // which leads to the start of item 37.
    const size_t item37 = item44 - 4 * 4 - 3 * 4;
    ASSERT_EQ(bytes[item44], 0);
    ASSERT_EQ(bytes[item37], 0);
    for (int version : {0, 1, -1, 100, 101, 0x7FFFFFFF}) {
        Bytes patched = bytes;
        for (int k = 0; k < 4; ++k) {
            // The cast to DWORD keeps the shift free of sign extension: version -1 becomes four FF
            // bytes, and version 101 becomes 65 00 00 00.
            patched[k] = static_cast<BYTE>(static_cast<DWORD>(version) >> (8 * k));
            patched[item37 + k] = 0xA5;
            patched[item44 + k] = 0x5A;
        }
        CKyvaneExtension target;
        target.breakpointData.RemoveAll();
        LoadRecord(target, patched);
        ExpectSameSettings(target, source);
    }
}

TEST(SettingsRecord, EightBitFontNameLoadsAsTheSameText) {
    CKyvaneExtension source;
    source.fontName = Text(u"Caf\u00e9 \u20ac");
    Bytes bytes = StoreRecord(source);
    // Item 3 starts after version and id: FF FE FF 06 and six UTF-16 units.
    ASSERT_EQ(bytes[11], 6);
    // The first 8 bytes, version and id, are kept. An 8-bit text then has no FF FE FF tag, just
    // its length byte 06 and six bytes, in which 0x80 stands for the euro sign as in Windows-1252.
    Bytes eightBit(bytes.begin(), bytes.begin() + 8);
    for (BYTE b : {0x06, 0x43, 0x61, 0x66, 0xE9, 0x20, 0x80}) { // "Caf" e-acute, space, euro
        eightBit.push_back(b);
    }
    // Copying resumes at offset 24, past the old font name: 8 bytes of header, 4 of prefix and 12
    // for six UTF-16 units.
    eightBit.insert(eightBit.end(), bytes.begin() + 8 + 4 + 12, bytes.end());

    CKyvaneExtension target;
    LoadRecord(target, eightBit);
    ExpectSameSettings(target, source);
}

TEST(SettingsRecord, RecordCutAfterItem20KeepsWhatWasRead) {
    CKyvaneExtension source;
    ChangeEverything(source);
    Bytes bytes = StoreRecord(source);
    // version, id, fontName (prefix 4 + its units), then items 4 to 20: seventeen int32.
    const size_t afterItem20 = 8 + TextSize(source.fontName) + 17 * 4;
    // The font name has 15 UTF-16 units, the surrogate pair counting as two, so it takes 34 bytes
    // and the cut falls at 8 + 34 + 68 = 110. That is exactly between two items, and reading item
    // 21 finds no data at all.
    bytes.resize(afterItem20);

    CKyvaneExtension target;
    EXPECT_EQ(CauseOfLoad(target, bytes), CArchiveException::endOfFile);
    CKyvaneExtension untouched;
    EXPECT_EQ(target.id, source.id);
    EXPECT_EQ(target.fontName, source.fontName);
    EXPECT_EQ(target.fontSize, source.fontSize);
    EXPECT_EQ(target.glassColor, source.glassColor);
    EXPECT_EQ(target.textMutedColor, source.textMutedColor);
    EXPECT_EQ(target.coverSize, source.coverSize);
    EXPECT_EQ(target.trackPaddingY, source.trackPaddingY);
    EXPECT_EQ(target.trackColor, source.trackColor);
    EXPECT_EQ(target.accentPrimaryColor, source.accentPrimaryColor);
    EXPECT_EQ(target.accentSecondaryColor, source.accentSecondaryColor);
    // Item 21 on: as before.
    EXPECT_EQ(target.ambientBaseColor, untouched.ambientBaseColor);
    EXPECT_EQ(target.accentTertiaryColor, untouched.accentTertiaryColor);
    EXPECT_EQ(target.iconFontFamily, untouched.iconFontFamily);
    EXPECT_EQ(Tracks(target), Tracks(untouched));
    EXPECT_EQ(target.brandText, untouched.brandText);
    EXPECT_EQ(Pairs(target.breakpointData), Pairs(untouched.breakpointData));
}

TEST(SettingsRecord, EveryShorterRecordRaisesEndOfFile) {
    CKyvaneExtension source;
    ChangeEverything(source);
    source.iconPause = Text(u"short"); // keeps the record small enough to cut everywhere
    source.iconNext = Text(u"\U0001F3B5");
    const Bytes bytes = StoreRecord(source);
    // The cuts run from an empty input to one byte short, so they also fall inside integers,
    // length prefixes and surrogate pairs. A new target for each cut keeps earlier partial loads
    // out of the result.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        CKyvaneExtension target;
        EXPECT_EQ(CauseOfLoad(target, Bytes(bytes.begin(), bytes.begin() + cut)),
                  CArchiveException::endOfFile)
            << "cut at " << cut;
    }
}

TEST(SettingsRecord, TrackListCutShortKeepsTheOldList) {
    CKyvaneExtension source;
    ChangeEverything(source);
    Bytes bytes = StoreRecord(source);
    // Cut inside the last track entry (the URL-only one).
    const CString last = source.tracks[2];
    // The text is searched for as raw memory, which matches the record because both hold UTF-16
    // units in little-endian order.
    const std::u16string& units = last.Str();
    auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const BYTE*>(units.data()),
                          reinterpret_cast<const BYTE*>(units.data() + units.size()));
    ASSERT_NE(at, bytes.end());
    // Six bytes keep three characters of the entry, while its length prefix still promises the
    // full text.
    bytes.erase(at + 6, bytes.end());

    CKyvaneExtension target;
    EXPECT_EQ(CauseOfLoad(target, bytes), CArchiveException::endOfFile);
    EXPECT_EQ(target.shadowAlpha, source.shadowAlpha);
    // Two entries were complete before the cut, yet the old list is intact: loaded tracks replace
    // it only once the whole list has been read.
    EXPECT_EQ(Tracks(target), Tracks(CKyvaneExtension()));
}

TEST(SettingsRecord, HostileTrackCountRaisesWithoutTouchingTheList) {
    CKyvaneExtension source;
    source.tracks.RemoveAll();
    Bytes bytes = StoreRecord(source);
    // Items 1 to 34 of a record whose texts are all shorter than 255 characters.
    const size_t trackCount = 8 + TextSize(source.fontName) + 21 * 4 + TextSize(source.iconFontFamily) +
                              TextSize(source.iconPlay) + TextSize(source.iconPause) +
                              TextSize(source.iconPrevious) + TextSize(source.iconNext) + 5 * 4;
    // The source has no tracks, so its 16-bit count must be 0 here; a wrong offset would most
    // likely hit something else.
    ASSERT_EQ(bytes[trackCount], 0);
    ASSERT_EQ(bytes[trackCount + 1], 0);
    Bytes hostile(bytes.begin(), bytes.begin() + trackCount);
    // FFFF as the 16-bit count leads to a 32-bit count, and FFFFFFFF there leads to a 64-bit one.
    // The last eight bytes have 01 at position 5, which makes the count 2 to the power 40.
    for (BYTE b : {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}) {
        hostile.push_back(b);
    }
    // The two bytes of the original count are left out, so the rest of the record follows the long
    // count directly.
    hostile.insert(hostile.end(), bytes.begin() + trackCount + 2, bytes.end());

    CKyvaneExtension target;
    // The expected cause is running out of data. A reader that reserved room for the announced
    // count first could fail with a memory exception instead.
    EXPECT_EQ(CauseOfLoad(target, hostile), CArchiveException::endOfFile);
    EXPECT_EQ(Tracks(target), Tracks(CKyvaneExtension()));
}

TEST(SettingsRecord, BreakpointMapIsMergedAndTracksReplaced) {
    CKyvaneExtension source;
    source.breakpointData.RemoveAll();
    source.breakpointData.SetAt(u"-1", u"11|1|2|3|4|5");
    source.breakpointData.SetAt(u"480", u"8|10|5|5|30|150");
    source.tracks.RemoveAll();
    source.tracks.Add(u"a.mp3|A|B|a.png");
    Bytes bytes = StoreRecord(source);

    CKyvaneExtension target;
    target.breakpointData.SetAt(u"768", u"12|20|10|10|36|200");
    target.tracks.Add(u"sixth");
    LoadRecord(target, bytes);

    CString value;
    // The target held "-1" from its constructor and "768" from above. Loading overwrites "-1",
    // adds "480" and leaves "768" alone, hence three entries.
    EXPECT_EQ(target.breakpointData.GetCount(), 3);
    EXPECT_TRUE(target.breakpointData.Lookup(u"-1", value));
    EXPECT_EQ(value, Text(u"11|1|2|3|4|5"));
    EXPECT_TRUE(target.breakpointData.Lookup(u"480", value));
    EXPECT_EQ(value, Text(u"8|10|5|5|30|150"));
    EXPECT_TRUE(target.breakpointData.Lookup(u"768", value));
    EXPECT_EQ(value, Text(u"12|20|10|10|36|200"));
    // Five samples and "sixth" are gone, and only the loaded entry is left.
    ASSERT_EQ(target.tracks.GetSize(), 1);
    EXPECT_EQ(target.tracks[0], Text(u"a.mp3|A|B|a.png"));
}

TEST(SettingsRecord, LoadingAppliesNothingElse) {
    CKyvaneExtension source;
    source.preset = 4; // Crimson, but the stored colours stay as they are
    source.glassColor = 0x010203;
    source.fontSize = 99;
    // With no entries in the record, the target keeps its own "-1" entry.
    source.breakpointData.RemoveAll();
    CKyvaneExtension target;
    LoadRecord(target, StoreRecord(source));
    EXPECT_EQ(target.preset, 4);
    EXPECT_EQ(target.glassColor, 0x010203u);
    EXPECT_EQ(target.fontSize, 99);
    CString value;
    ASSERT_TRUE(target.breakpointData.Lookup(u"-1", value));
    // The first field is still 10 although the loaded font size is 99, so loading does not file
    // the new values into the breakpoint map.
    EXPECT_EQ(value, Text(u"10|30|15|15|40|280"));
}
