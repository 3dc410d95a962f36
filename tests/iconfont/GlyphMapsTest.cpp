/*
 * Checks how an icon font's name leads to its list of "name|code" lines, to a single glyph, to a
 * font file and to a family name. Lines come from a built-in list, else from a map file in the
 * font's library folder, else from a fallback of printable characters. The glyph lookup searches
 * those lines and caches what it finds, so later changes on disk may not show. Tests with the
 * fixture write their files to a temporary library folder first and then query an object pointed
 * at it.
 */
#include "iconfont/GlyphMaps.h"
#include "TestFolder.h"

#include "KyvaneExtension.h"

#include <gtest/gtest.h>

namespace {

const std::string ExampleMap =
    "{\"icons\": {\"e900\": {\"name\": \"home\"}, \"e901\": {\"name\": \"user\"}}}";

// Each test gets a new fixture, hence an empty library folder and an empty glyph cache. The folder
// is declared before the object, so it is built first and removed last.
class GlyphMaps : public ::testing::Test {
protected:
    GlyphMaps() { object.SetFontLibraryFolder(library.Wide(), u""); }

    // Starts from an empty array, which matters because GetIconFontMap appends and adds the
    // fallback only when there are no lines. The result is UTF-8 so that failures print readably.
    std::vector<std::string> Map(const char16_t* font) {
        CStringArray lines;
        object.GetIconFontMap(font, lines);
        std::vector<std::string> out;
        for (const CString& line : lines) {
            out.push_back(line.ToUtf8());
        }
        return out;
    }

    CTestFolder library;
    CKyvaneExtension object;
};

// Builds the 94 printable ASCII characters other than the space, each as its own name and code,
// such as "a|a". The order counts: lines are compared in place, and lower case must precede upper
// case for lookups that ignore case.
std::vector<std::string> Fallback() {
    std::vector<std::string> out;
    const std::u16string chars =
        u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890`-=[]\\;',./~!@#$%^&*()_+{}|:\"<>?";
    for (char16_t c : chars) {
        out.push_back(CString(c).ToUtf8() + "|" + CString(c).ToUtf8());
    }
    return out;
}

} // namespace

TEST_F(GlyphMaps, BuiltInFonts) {
    const auto fa = Map(u"Font Awesome");
    ASSERT_EQ(fa.size(), 636u);
    EXPECT_EQ(fa.front(), "500px|f26e");
    EXPECT_EQ(fa[1], "adjust|f042");
    EXPECT_EQ(fa.back(), "youtube-square|f166");

    const auto mi = Map(u"Material Icons");
    ASSERT_EQ(mi.size(), 932u);
    EXPECT_EQ(mi.front(), "3d rotation|e84d");
    EXPECT_EQ(mi.back(), "zoom out map|e56b");

    const auto gh = Map(u"GLYPHICONS HALFLINGS");
    ASSERT_EQ(gh.size(), 260u);
    EXPECT_EQ(gh.front(), "002a|002a");
    EXPECT_EQ(gh[2], "20ac|20ac");
    EXPECT_EQ(gh.back(), "e260|e260");
    EXPECT_EQ(Map(u"Glyphicons Halflings"), gh);
    // U+00A5 and U+20BD appear twice, in place, and the list is not sorted.
    int yen = 0, ruble = 0;
    for (const auto& line : gh) {
        // Each comparison adds 0 or 1, so the sums count how often a line occurs.
        yen += line == "00a5|00a5";
        ruble += line == "20bd|20bd";
    }
    EXPECT_EQ(yen, 2);
    EXPECT_EQ(ruble, 2);
}

TEST_F(GlyphMaps, BuiltInNamesAreExact) {
    // Not the built-in cases: these go to the library folder (empty here) and get the fallback.
    for (const char16_t* font : {u"FontAwesome", u"font awesome", u"Material icons", u"Linea Arrows"}) {
        EXPECT_EQ(Map(font), Fallback()) << CString(font).ToUtf8();
    }
}

// Without the space the name is not a built-in one, so the one-line map on disk decides the result
// and not the 636 built-in lines.
TEST_F(GlyphMaps, FontAwesomeWithoutSpaceReadsItsLibraryFolder) {
    library.Write("FontAwesome/map.json", "{\"icons\": {\"f000\": {\"name\": \"cup\"}}}");
    EXPECT_EQ(Map(u"FontAwesome"), std::vector<std::string>{"cup|f000"});
}

// The map file need not be called after the font exactly, and a font file beside it plays no part,
// not even one with invalid content.
TEST_F(GlyphMaps, MapFileOfTheLibrary) {
    library.Write("Linea Arrows/linea-arrows.json", ExampleMap);
    library.Write("Linea Arrows/linea-arrows.ttf", "not a font");
    EXPECT_EQ(Map(u"Linea Arrows"), (std::vector<std::string>{"home|e900", "user|e901"}));
}

TEST_F(GlyphMaps, MapFileShapes) {
    struct Case {
        std::string file;
        std::string json;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Every member of a glyph gives a line; values are decoded, keys are the codes.
        {"a.json",
         "{\"ICONS\": {\"e600\": {\"name\": \"Arrow &amp; Up\", \"alias\": \"up\"}, \"x\": {\"name\": "
         "\"&#65;\"}}}",
         {"Arrow & Up|e600", "up|e600", "A|x"}},
        // Several "icons" members are all read; other members are not.
        {"b.json",
         "{\"meta\": {\"e1\": {\"name\": \"no\"}}, \"icons\": {\"e2\": {\"name\": \"one\"}}, "
         "\"icons\": {\"e3\": {\"name\": \"two\"}}}",
         {"one|e2", "two|e3"}},
        // A glyph member without a value gives a line with an empty name.
        {"c.json", "{\"icons\": {\"e4\": {\"name\": {}}}}", {"|e4"}},
        // An array of names: one sibling per item, each a line.
        {"d.json", "{\"icons\": {\"e5\": {\"name\": [\"a\", \"b\"]}}}", {"a|e5", "b|e5"}},
    };
    for (const Case& c : cases) {
        // A new folder for each case, because only the first map in a font folder is read: with a
        // shared one, "a.json" would answer for all the later cases.
        CTestFolder folder;
        object.SetFontLibraryFolder(folder.Wide(), u"");
        folder.Write("Font/" + c.file, c.json);
        EXPECT_EQ(Map(u"Font"), c.lines) << c.json;
    }
}

// Names decide the order: "a.json" comes before "b.json", and a ".json" file comes before an
// ".ijmap" even when both have the same base name.
TEST_F(GlyphMaps, OnlyTheFirstMapIsRead) {
    library.Write("Both/a.json", "{\"icons\": {\"e1\": {\"name\": \"from-json\"}}}");
    library.Write("Both/b.json", "{\"icons\": {\"e2\": {\"name\": \"second-json\"}}}");
    library.Write("Both/a.ijmap", "{\"icons\": {\"e3\": {\"name\": \"from-ijmap\"}}}");
    EXPECT_EQ(Map(u"Both"), std::vector<std::string>{"from-json|e1"});

    library.Write("Ijmap/icons.ijmap", "{\"icons\": {\"e3\": {\"name\": \"from-ijmap\"}}}");
    EXPECT_EQ(Map(u"Ijmap"), std::vector<std::string>{"from-ijmap|e3"});

    // A folder named like a map is skipped; the next match is the file.
    library.MakeFolder("Dirs/a.json");
    library.Write("Dirs/b.json", "{\"icons\": {\"e4\": {\"name\": \"file\"}}}");
    EXPECT_EQ(Map(u"Dirs"), std::vector<std::string>{"file|e4"});

    // When every ".json" match is a folder the search ends: the ".ijmap" is not tried.
    library.MakeFolder("OnlyDirs/x.json");
    library.Write("OnlyDirs/x.ijmap", "{\"icons\": {\"e5\": {\"name\": \"unused\"}}}");
    EXPECT_EQ(Map(u"OnlyDirs"), Fallback());
}

// Covers a map without "icons", one cut off in the middle, one that begins with a UTF-8 byte order
// mark and one whose member has no value. The caller gets the same fallback each time and sees no
// exception.
TEST_F(GlyphMaps, UnusableMapsGiveTheFallback) {
    const std::pair<std::string, std::string> files[] = {
        {"NoIcons", "{\"glyphs\": {\"e1\": {\"name\": \"x\"}}}"},
        {"Broken", "{\"icons\": {"},
        {"Invalid", "\xEF\xBB\xBF{\"icons\": {\"e1\": {\"name\": \"x\"}}}"},
        {"NoValue", "{\"icons\": {\"e1\": {\"name\"}}}"}, // raises inside the reader; the map stays unused
    };
    for (const auto& [font, json] : files) {
        library.Write(font + "/map.json", json);
        EXPECT_EQ(Map(CString::FromUtf8(font)), Fallback()) << font;
    }
    EXPECT_EQ(Map(u"Missing Font"), Fallback());

    CKyvaneExtension unset; // no library folder at all
    CStringArray lines;
    unset.GetIconFontMap(u"Anything", lines);
    EXPECT_EQ(lines.GetSize(), 94);
    EXPECT_EQ(lines[0], CString(u"a|a"));
    EXPECT_EQ(lines[93], CString(u"?|?"));
}

// New lines are appended after those already in the array. A single line of the caller's is enough
// to suppress the fallback, while a real map is still added: 1 + 636 = 637.
TEST_F(GlyphMaps, CallersLinesStayInFrontAndBlockTheFallback) {
    CStringArray lines;
    lines.Add(u"mine|0001");
    object.GetIconFontMap(u"Missing Font", lines);
    ASSERT_EQ(lines.GetSize(), 1);

    object.GetIconFontMap(u"Font Awesome", lines);
    ASSERT_EQ(lines.GetSize(), 637);
    EXPECT_EQ(lines[0], CString(u"mine|0001"));
    EXPECT_EQ(lines[1], CString(u"500px|f26e"));
}

// The folder may already end in a separator, and a backslash will do; the map must be found just
// as it is without one.
TEST_F(GlyphMaps, LibraryFolderWithBackslash) {
    library.Write("Sub/map.json", ExampleMap);
    object.SetFontLibraryFolder(library.Wide(u"\\"), u"");
    EXPECT_EQ(Map(u"Sub"), (std::vector<std::string>{"home|e900", "user|e901"}));
}

TEST_F(GlyphMaps, GlyphLookupAndCache) {
    // The name is matched without regard to case. For the Halflings font the name is itself the
    // code, since its lines read like "e001|e001".
    EXPECT_EQ(object.GetIconFontGlyph(u"Font Awesome", u"GLASS"), CString(u"\uF000"));
    EXPECT_EQ(object.GetIconFontGlyph(u"Material Icons", u"Play Arrow"), CString(u"\uE037"));
    EXPECT_EQ(object.GetIconFontGlyph(u"Glyphicons Halflings", u"e001"), CString(u"\uE001"));
    EXPECT_EQ(object.glyphCache.GetCount(), 3);

    EXPECT_TRUE(object.GetIconFontGlyph(u"Font Awesome", u"no-such-icon").IsEmpty());
    // Still 3: a failed lookup leaves no entry behind.
    EXPECT_EQ(object.glyphCache.GetCount(), 3);

    // Fallback lines carry the character itself; "A" finds the lower-case line first.
    EXPECT_EQ(object.GetIconFontGlyph(u"No Map", u"a"), CString(u"a"));
    EXPECT_EQ(object.GetIconFontGlyph(u"No Map", u"A"), CString(u"a"));
    EXPECT_TRUE(object.GetIconFontGlyph(u"No Map", u"ab").IsEmpty());
}

// The cache key keeps the spelling of the name, whereas the search through the map ignores case.
// So "home" still gets the old glyph after the file changed, while "HOME" misses the cache, reads
// the file again and gets the new one.
TEST_F(GlyphMaps, CacheAnswersEvenWhenTheFolderChanged) {
    library.Write("Custom/map.json", "{\"icons\": {\"e900\": {\"name\": \"home\"}}}");
    EXPECT_EQ(object.GetIconFontGlyph(u"Custom", u"home"), CString(u"\uE900"));
    library.Write("Custom/map.json",
                  "{\"icons\": {\"e999\": {\"name\": \"home\"}, \"e901\": {\"name\": \"user\"}}}");
    EXPECT_EQ(object.GetIconFontGlyph(u"Custom", u"home"), CString(u"\uE900")); // cached
    EXPECT_EQ(object.GetIconFontGlyph(u"Custom", u"HOME"), CString(u"\uE999")); // another key: read again

    // A name not found is not cached: once it appears in the map it is found.
    EXPECT_TRUE(object.GetIconFontGlyph(u"Custom", u"star").IsEmpty());
    library.Write("Custom/map.json", "{\"icons\": {\"e902\": {\"name\": \"star\"}}}");
    EXPECT_EQ(object.GetIconFontGlyph(u"Custom", u"star"), CString(u"\uE902"));
}

// A single character stands for itself, so "a" is the letter and not U+000A. Longer codes are read
// as hexadecimal up to the first character that does not fit, and the low 16 bits are kept:
// "10041" gives 0x0041, which is "A". A value of 0 gives an empty string.
TEST(GlyphFromCode, OneCharacterOrHexadecimal) {
    struct Case {
        const char16_t* code;
        std::u16string glyph;
    };
    const Case cases[] = {
        {u"a", u"a"},         {u"0", u"0"},           {u"e900", u"\uE900"},
        {u"E900", u"\uE900"}, {u"0xe900", u"\uE900"}, {u"  f000", u"\uF000"},
        {u"+41", u"A"},       {u"-1", u"\uFFFF"},     {u"41zz", u"A"},
        {u"10041", u"A"},     {u"00", u""},           {u"zz", u""},
        {u"", u""},           {u"0x", u""},           {u"fffffffff", u"\uFFFF"}, // saturates at 0x7FFFFFFF
        {u"-fffffffff", u""}, // saturates at -0x80000000, low 16 bits 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlyphFromCode(CString(c.code)).Str(), c.glyph) << CString(c.code).ToUtf8();
    }
}

// Only the second folder goes in front of the file name, exactly as it was given and with its own
// separator. When it is empty the bare file name is returned.
TEST(FontFiles, FontAwesomeFileName) {
    CKyvaneExtension object;
    EXPECT_EQ(object.GetFontAwesomeFileName(), CString(u"fontawesome-webfont.ttf"));
    object.SetFontLibraryFolder(u"/lib/", u"C:\\fonts\\");
    EXPECT_EQ(object.GetFontAwesomeFileName(), CString(u"C:\\fonts\\fontawesome-webfont.ttf"));
}

// Folders named like fonts are passed over, so the answer is "b.ttf" although "a.ttf" sorts first.
// If no real file is left, or the font has no folder, the result is empty.
TEST(FontFiles, IconFontFileName) {
    CTestFolder library;
    CKyvaneExtension object;
    object.SetFontLibraryFolder(library.Wide(), u"");
    library.MakeFolder("Dir Only/a.ttf");
    library.Write("Icons/b.ttf", "x");
    library.Write("Icons/c.ttf", "x");
    library.MakeFolder("Icons/a.ttf");
    const std::string root = library.Path().string();
    EXPECT_EQ(object.GetIconFontFileName(u"Icons").ToUtf8(), root + "/Icons/b.ttf");
    EXPECT_TRUE(object.GetIconFontFileName(u"Dir Only").IsEmpty());
    EXPECT_TRUE(object.GetIconFontFileName(u"Missing").IsEmpty());
}

// The name is looked up in a table first, then in the font file of the library folder, and is
// returned unchanged if neither helps. The first three checks run while the library is still
// empty, so their answers cannot come from a file.
TEST(FontFiles, FamilyNames) {
    CTestFolder library;
    CKyvaneExtension object;
    object.SetFontLibraryFolder(library.Wide(), u"");
    EXPECT_EQ(object.GetFamilyName(u"Linea Music"), CString(u"linea-music-10"));
    EXPECT_EQ(object.GetFamilyName(u"Open Iconic"), CString(u"Icons iconic"));
    EXPECT_EQ(object.GetFamilyName(u"Glyphicons Halflings"), CString(u"GLYPHICONS Halflings"));

    // Not in the table: the family name of the font file in the library.
    const std::filesystem::path fa = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
    const std::filesystem::path mi =
        "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
    // Checked before copying because copy_file throws when its source is missing; this way the
    // message names the package to install.
    ASSERT_TRUE(std::filesystem::exists(fa)) << "fonts-font-awesome is not installed";
    ASSERT_TRUE(std::filesystem::exists(mi)) << "fonts-material-design-icons-iconfont is not installed";
    // copy_file does not create folders, so the target folder has to be there first.
    library.MakeFolder("Font awesome");
    std::filesystem::copy_file(fa, library.Path() / "Font awesome" / "fontawesome-webfont.ttf");
    library.MakeFolder("My Material");
    std::filesystem::copy_file(mi, library.Path() / "My Material" / "MaterialIcons-Regular.ttf");
    EXPECT_EQ(object.GetFamilyName(u"Font awesome"), CString(u"FontAwesome"));
    EXPECT_EQ(object.GetFamilyName(u"My Material"), CString(u"Material Icons"));

    // No font file, or a file that is no font: the name itself.
    EXPECT_EQ(object.GetFamilyName(u"Unknown Font"), CString(u"Unknown Font"));
    library.Write("Fake/fake.ttf", "not a font at all");
    EXPECT_EQ(object.GetFamilyName(u"Fake"), CString(u"Fake"));
}
