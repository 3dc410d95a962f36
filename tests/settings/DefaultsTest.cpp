/*
 * Pins down the values an extension object starts with and the ways they change afterwards.
 * Construction fills in the defaults, five sample tracks and a first breakpoint record. A preset
 * then replaces nine colours, while loading a breakpoint replaces six sizes from a text record and
 * storing writes the current sizes back. Both work on the same public fields of the object, so the
 * cases set or read those directly. The expected values are written out here, and a changed
 * default has to be changed in these cases too.
 */
#include "settings/Defaults.h"
#include "KyvaneExtension.h"
#include "settings/Presets.h"
#include "web/Formatters.h"

#include <gtest/gtest.h>

TEST(Defaults, NewObjectHoldsEveryDefault) {
    CKyvaneExtension o;
    EXPECT_EQ(o.fontName, CString(u"Poppins"));
    EXPECT_EQ(o.brandText, CString(u"Lumifrost Player"));
    EXPECT_EQ(o.fontSize, 10);
    EXPECT_EQ(o.glassColor, 0x191414u);
    EXPECT_EQ(o.glassOpacity, 40);
    EXPECT_EQ(o.textMainColor, 0xFFFFFFu);
    EXPECT_EQ(o.playlistColor, 0xFFFFFFu);
    EXPECT_EQ(o.textMutedColor, 0xAAA1A1u);
    EXPECT_EQ(o.trackColor, 0xFFFFFFu);
    EXPECT_EQ(o.accentPrimaryColor, 0xFFF000u);
    EXPECT_EQ(o.accentSecondaryColor, 0xFF00BDu);
    EXPECT_EQ(o.ambientBaseColor, 0x0B0909u);
    EXPECT_EQ(o.accentTertiaryColor, 0x5500FFu);
    EXPECT_EQ(o.spacing, 30);
    EXPECT_EQ(o.barThickness, 16);
    EXPECT_EQ(o.borderWidth, 0);
    EXPECT_EQ(o.borderRadius, 30);
    EXPECT_EQ(o.coverSize, 280);
    EXPECT_EQ(o.controlSize, 40);
    EXPECT_EQ(o.controlRadius, 35);
    EXPECT_EQ(o.padding, 30);
    EXPECT_EQ(o.trackPaddingX, 15);
    EXPECT_EQ(o.trackPaddingY, 15);
    EXPECT_EQ(o.iconPlay, CString(u"play"));
    EXPECT_EQ(o.iconPause, CString(u"pause"));
    EXPECT_EQ(o.iconPrevious, CString(u"step-backward"));
    EXPECT_EQ(o.iconNext, CString(u"step-forward"));
    EXPECT_EQ(o.shadowColor, 0u);
    EXPECT_EQ(o.shadowOffsetX, 0);
    EXPECT_EQ(o.shadowOffsetY, 8);
    EXPECT_EQ(o.shadowBlur, 32);
    EXPECT_EQ(o.shadowAlpha, 120);
    EXPECT_EQ(o.displayMode, 1);
    EXPECT_EQ(o.layout, 0);
    EXPECT_EQ(o.preset, 0);
    EXPECT_EQ(o.iconFontFamily, CString(u"Font Awesome"));
    // Every visibility switch starts turned on, however many there are.
    for (int v : o.visible) {
        EXPECT_EQ(v, 1);
    }
    EXPECT_EQ(o.id, 0);
    // -1 is also the key under which a new object files its first breakpoint record.
    EXPECT_EQ(o.breakpointIndex, -1);
    EXPECT_TRUE(o.publishFolders.IsEmpty());
    EXPECT_TRUE(o.rootFolder.IsEmpty());
}

TEST(Defaults, FiveSampleTracksInOrder) {
    CKyvaneExtension o;
    ASSERT_EQ(o.tracks.GetSize(), 5);
    const CString origin(kSampleMediaOrigin);
    // Found at position 0, so the origin has to begin with the scheme and not just contain it.
    EXPECT_TRUE(origin.Find(u"https://") == 0);
    // Cover numbers run five ahead of the audio numbers: 01 goes with 06, and 05 with 10.
    EXPECT_EQ(o.tracks[0], origin + u"/support/audio/audio-demo-01.mp3|Crystal Horizons|The Glassworks|" + origin +
                               u"/support/audio/cover-art-06.jpg");
    EXPECT_EQ(o.tracks[4], origin + u"/support/audio/audio-demo-05.mp3|Glass Cathedral|Prismatic Choir|" + origin +
                               u"/support/audio/cover-art-10.jpg");
    const char16_t* titles[] = {u"Crystal Horizons", u"Prism Light", u"Silvered Echoes", u"Frosted Dreams",
                                u"Glass Cathedral"};
    for (int i = 0; i < 5; ++i) {
        // With a bar on both sides, the title has to fill a whole field. A part of a longer title
        // or of an address wouldn't match.
        EXPECT_NE(o.tracks[i].Find(CString(u"|") + titles[i] + u"|"), -1);
    }
}

TEST(Defaults, SetDefaultsAppendsTracksAndKeepsHostState) {
    CKyvaneExtension o;
    o.SetID(7);
    o.SetRootFolder(u"/site/");
    o.LoadBreakpointData(2, 0);
    o.SetDefaults();
    // SetDefaults adds its five tracks to the five already there and doesn't clear the list, so a
    // caller who wants only the samples has to empty it first.
    EXPECT_EQ(o.tracks.GetSize(), 10);
    EXPECT_EQ(o.id, 7);
    EXPECT_EQ(o.rootFolder, CString(u"/site/"));
    CString v;
    EXPECT_TRUE(o.breakpointData.Lookup(u"2", v));
    // One record for breakpoint 2, and the one under "-1" that a new object begins with.
    EXPECT_EQ(o.breakpointData.GetCount(), 2);
}

TEST(Presets, EveryPresetSetsItsNineColours) {
    struct Row {
        int index;
        // A COLORREF holds blue in the high byte and red in the low one. The first glass colour,
        // 0x120C0A, is therefore red 0x0A, green 0x0C and blue 0x12.
        COLORREF glass, playlist, muted, main, track, primary, secondary, ambient, tertiary;
    };
    Row rows[] = {
        {1, 0x120C0A, 0x221814, 0xF6F0EC, 0xF6F0EC, 0x463730, 0xFFA658, 0xFCD37D, 0x100806, 0xFFA658},
        {2, 0x221F1E, 0x35302E, 0xE6E6E6, 0xE6E6E6, 0x524C4A, 0xB9ACA4, 0x57C4FF, 0x161312, 0x57C4FF},
        {3, 0xFAF8F7, 0xFFFFFF, 0x2E2722, 0x2E2722, 0xE2DBD6, 0xFF6046, 0xEE7012, 0xF4E8E0, 0xFF6046},
        {4, 0x121012, 0x1E1828, 0xF0ECF8, 0xF0ECF8, 0x322C42, 0x5839BC, 0x3C14DC, 0x0E0A12, 0x5500FF},
        {5, 0xFCF8F4, 0xF6EEE6, 0x2E241C, 0x2E241C, 0xE0D6CC, 0xABA43E, 0xA6B814, 0xF4EEDC, 0xABA43E},
    };
    for (const Row& r : rows) {
        CKyvaneExtension o;
        // These two are set to values other than their defaults, so the checks at the end show
        // that a preset leaves them alone and doesn't reset them.
        o.shadowColor = 0x123456;
        o.glassOpacity = 77;
        o.ApplyPreset(r.index);
        EXPECT_EQ(o.glassColor, r.glass) << r.index;
        EXPECT_EQ(o.playlistColor, r.playlist) << r.index;
        EXPECT_EQ(o.textMutedColor, r.muted) << r.index;
        EXPECT_EQ(o.textMainColor, r.main) << r.index;
        EXPECT_EQ(o.trackColor, r.track) << r.index;
        EXPECT_EQ(o.accentPrimaryColor, r.primary) << r.index;
        EXPECT_EQ(o.accentSecondaryColor, r.secondary) << r.index;
        EXPECT_EQ(o.ambientBaseColor, r.ambient) << r.index;
        EXPECT_EQ(o.accentTertiaryColor, r.tertiary) << r.index;
        EXPECT_EQ(o.shadowColor, 0x123456u);
        EXPECT_EQ(o.glassOpacity, 77);
    }
}

TEST(Presets, CustomAndUnknownIndexesChangeNothing) {
    // 0 stands for custom colours, 6 is the first index past the last preset, and the others are
    // far outside the range.
    for (int index : {0, 6, -1, 100}) {
        CKyvaneExtension o;
        o.ApplyPreset(index);
        EXPECT_EQ(o.glassColor, 0x191414u) << index;
        EXPECT_EQ(o.accentTertiaryColor, 0x5500FFu) << index;
        CPresetColors c{};
        EXPECT_FALSE(LookupPreset(index, c));
    }
    CKyvaneExtension o;
    o.ApplyPreset(4);
    EXPECT_EQ(o.accentTertiaryColor, 0x5500FFu); // Crimson keeps the default glow colour
    // The glow colour alone couldn't show that the preset was applied, because it equals the
    // default. The glass colour differs from the default 0x191414 and does.
    EXPECT_EQ(o.glassColor, 0x121012u);
}

TEST(Breakpoints, NewObjectFilesDefaultsUnderMinusOne) {
    CKyvaneExtension o;
    ASSERT_EQ(o.breakpointData.GetCount(), 1);
    CString v;
    ASSERT_TRUE(o.breakpointData.Lookup(u"-1", v));
    // The fields are font size, padding, horizontal and vertical track padding, control size and
    // cover size, in that order.
    EXPECT_EQ(v, CString(u"10|30|15|15|40|280"));
}

// Loading an index without a record only switches to it and keeps the current sizes. The second
// argument, 99 here, shows up in none of the checked values.
TEST(Breakpoints, LoadUnknownIndexKeepsValuesAndStoreFilesThem) {
    CKyvaneExtension o;
    o.LoadBreakpointData(3, 99);
    EXPECT_EQ(o.breakpointIndex, 3);
    EXPECT_EQ(o.fontSize, 10);
    EXPECT_EQ(o.coverSize, 280);
    o.StoreBreakpointData();
    CString v;
    ASSERT_TRUE(o.breakpointData.Lookup(u"3", v));
    EXPECT_EQ(v, CString(u"10|30|15|15|40|280"));
}

TEST(Breakpoints, PartialRecordLoadsOnlyItsFields) {
    CKyvaneExtension o;
    // Only fields one and three have a value. The empty second field and the missing last three
    // leave the object's sizes as they were.
    o.breakpointData.SetAt(u"1", u"12||20");
    o.LoadBreakpointData(1, 0);
    EXPECT_EQ(o.fontSize, 12);
    EXPECT_EQ(o.padding, 30);
    EXPECT_EQ(o.trackPaddingX, 20);
    EXPECT_EQ(o.trackPaddingY, 15);
    EXPECT_EQ(o.controlSize, 40);
    EXPECT_EQ(o.coverSize, 280);
}

TEST(Breakpoints, CStyleConversionAndNegativeIndex) {
    CKyvaneExtension o;
    // Numbers are read as C does it: leading blanks and a plus sign are accepted and reading stops
    // at the first other character, so "  +14px" is 14. Text without a number gives 0, and a
    // number that is too large stops at the highest int. The empty last field is different: it
    // keeps the old value, 280.
    o.breakpointData.SetAt(u"-5", u"  +14px|abc|-7|99999999999|x9|");
    o.LoadBreakpointData(-5, 0);
    EXPECT_EQ(o.breakpointIndex, -5);
    EXPECT_EQ(o.fontSize, 14);
    EXPECT_EQ(o.padding, 0);
    EXPECT_EQ(o.trackPaddingX, -7);
    EXPECT_EQ(o.trackPaddingY, 2147483647);
    EXPECT_EQ(o.controlSize, 0);
    EXPECT_EQ(o.coverSize, 280);
    o.fontSize = 22;
    o.StoreBreakpointData();
    CString v;
    ASSERT_TRUE(o.breakpointData.Lookup(u"-5", v));
    EXPECT_EQ(ExtractField(v, 0, u'|'), CString(u"22"));
    // An empty record has no fields to load, so the font size of 22 set above stays.
    o.breakpointData.SetAt(u"8", u"");
    o.LoadBreakpointData(8, 0);
    EXPECT_EQ(o.fontSize, 22);
}
