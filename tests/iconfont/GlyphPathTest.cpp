// Path data grammar, glyph outline placement and centring.

#include "iconfont/GlyphPath.h"
#include "GlyphTestFonts.h"
#include "iconfont/IconTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace glyphtest;

namespace {

// Checks how a glyph becomes SVG path text: BuildGlyphPath gives an outline at 0, 0,
// CenterGlyphPath returns a moved copy, and WriteSvgPathData turns points and type bytes into
// commands. The first tests feed the writer raw points; the fixture tests draw single glyphs from
// the test font and check their points, bounds or text. The last test runs whole icon tables
// through the same steps on reusable buffers and demands the same result as the path objects give,
// so a change to one route has to be matched in the other.
struct CPoints {
    std::vector<GpPoint> points;
    std::vector<BYTE> types;
};

CString Write(const CPoints& p) {
    return WriteSvgPathData(p.points.data(), p.types.data(), static_cast<INT>(p.points.size()));
}

// The count is asked for first because both getters fill buffers the caller has already sized. It
// starts at 0, so a path without points gives two empty vectors. The integer getter rounds the
// path's float coordinates, which is why expected values elsewhere in these tests are whole
// numbers.
CPoints Read(GpPath* path) {
    CPoints r;
    INT n = 0;
    GdipGetPointCount(path, &n);
    r.points.resize(static_cast<size_t>(n));
    r.types.resize(static_cast<size_t>(n));
    if (n > 0) {
        GdipGetPathPointsI(path, r.points.data(), n);
        GdipGetPathTypes(path, r.types.data(), n);
    }
    return r;
}

// The test font's family, a 1024 pixel font and the centred format, as the icon code makes them.
class GlyphPathFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the family is looked up in the collection and the font is made from
        // the family, so a failed step ends the setup before the next one uses its result.
        ASSERT_EQ(GdipNewPrivateFontCollection(&collection), Gdiplus::Ok);
        ASSERT_EQ(GdipPrivateAddFontFile(collection, Wide(TestIconsFont())), Gdiplus::Ok);
        INT found = 0;
        ASSERT_EQ(GdipGetFontCollectionFamilyList(collection, 1, &family, &found), Gdiplus::Ok);
        ASSERT_EQ(GdipCreateFont(family, kGlyphEmSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel, &font),
                  Gdiplus::Ok);
        GdipCreateStringFormat(0, LANG_NEUTRAL, &format);
        // Centring on both axes puts the glyph at some offset inside the layout box.
        // BuildGlyphPath has to take that offset off again, which the outline tests rely on.
        GdipSetStringFormatAlign(format, Gdiplus::StringAlignmentCenter);
        GdipSetStringFormatLineAlign(format, Gdiplus::StringAlignmentCenter);
    }
    void TearDown() override {
        // Released in the reverse order of creation, so the family and font go before the
        // collection they came from.
        GdipDeleteStringFormat(format);
        GdipDeleteFont(font);
        GdipDeleteFontFamily(family);
        GdipDeletePrivateFontCollection(&collection);
    }

    // GoogleTest calls TearDown even after a fatal failure in SetUp, so the handles need a defined
    // value from the start.
    GpFontCollection* collection = nullptr;
    GpFontFamily* family = nullptr;
    GpFont* font = nullptr;
    GpStringFormat* format = nullptr;
};

} // namespace

// The low three bits of a type byte give the kind: 0 start, 1 line, 3 curve; 0x80 closes the
// figure. A closed line writes "Z " at once and the separator follows, hence the two spaces in "L0
// 10Z  M20 20". After a curve the figure still counts as open, so the next start writes the "Z "
// itself, whether or not the flag was set.
TEST(SvgPathData, CommandGrammar) {
    struct Case {
        const char* what;
        CPoints input;
        const char16_t* want;
    };
    // Two rows traced: 0xB1 is 0x80 + 0x20 + 0x10 + 1, so with the dash and marker bits masked it
    // is a closed line. Kind 2 adds a separator without a command, so "M0 0" and "L2 2" end up two
    // spaces apart, while a curve lacking its three points adds not even that.
    Case cases[] = {
        {"closing line, then a new figure",
         {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 20}}, {0, 1, 1, 0x81, 0}},
         u"M0 0 L10 0 L10 10 L0 10Z  M20 20"},
        {"curve, then a new figure",
         {{{0, 0}, {1, 2}, {3, 4}, {5, 6}, {7, 8}}, {0, 3, 3, 3, 0}},
         u"M0 0 C1 2, 3 4, 5 6 Z M7 8"},
        // The close flag on a curve's end point is not written; the figure stays open.
        {"closing curve at the end",
         {{{0, 0}, {1, 2}, {3, 4}, {5, 6}}, {0, 3, 3, 0x83}},
         u"M0 0 C1 2, 3 4, 5 6"},
        {"closing curve, then a figure",
         {{{0, 0}, {1, 2}, {3, 4}, {5, 6}, {7, 8}}, {0, 0x83, 3, 0x83, 0}},
         u"M0 0 C1 2, 3 4, 5 6 Z M7 8"},
        {"closed line at the end keeps its separator", {{{0, 0}, {-10, -20}}, {0, 0x81}}, u"M0 0 L-10 -20Z "},
        {"dash and marker flags are masked",
         {{{0, 0}, {4, 4}, {5, 5}}, {0x20, 0x11, 0xB1}},
         u"M0 0 L4 4 L5 5Z "},
        {"other types write only the separator", {{{0, 0}, {1, 1}, {2, 2}}, {0, 2, 1}}, u"M0 0  L2 2"},
        {"a start without figure open writes no Z", {{{3, 4}, {5, 6}}, {0x81, 0}}, u"L3 4Z  M5 6"},
        {"a curve short of points writes nothing", {{{0, 0}, {1, 1}, {2, 2}}, {0, 3, 3}}, u"M0 0"},
        {"a lone short curve", {{{1, 1}}, {3}}, u""},
        {"no points", {{}, {}}, u""},
        {"large and negative numbers", {{{-2147483647, 1000000}}, {0}}, u"M-2147483647 1000000"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Write(k.input), CString(k.want)) << k.what << ": " << Write(k.input).ToUtf8();
    }
}

TEST(SvgPathData, ReadsAPathsPointsAsIntegers) {
    GpPoint pts[] = {{0, 0}, {10, 0}, {10, 10}};
    BYTE types[] = {0, 1, 0x81};
    GpPath* p = nullptr;
    GdipCreatePath2I(pts, types, 3, Gdiplus::FillModeWinding, &p);
    GpMatrix* m = nullptr;
    GdipCreateMatrix(&m);
    // The offsets show the rounding: 0.5 and 10.5 become 1 and 11, so halves go up and not to the
    // even neighbour, while 0.25 and 10.25 drop to 0 and 10.
    GdipTranslateMatrix(m, 0.5f, 0.25f, Gdiplus::MatrixOrderPrepend);
    GdipTransformPath(p, m);
    EXPECT_EQ(WriteSvgPathData(p), CString(u"M1 0 L11 0 L11 10Z "));
    GdipDeleteMatrix(m);
    GdipDeletePath(p);
}

TEST(IconFamilies, OnlyTheExactNames) {
    struct Case {
        const char16_t* text;
        bool fontAwesome, material;
    };
    // Case, a trailing space and the inner space all count. Only Font Awesome has a second
    // spelling without the space; "MaterialIcons" matches neither family.
    Case cases[] = {{u"Font Awesome", true, false},   {u"FontAwesome", true, false},
                    {u"font awesome", false, false},  {u"Font Awesome ", false, false},
                    {u"Material Icons", false, true}, {u"material icons", false, false},
                    {u"MaterialIcons", false, false}, {u"", false, false}};
    for (const auto& k : cases) {
        EXPECT_EQ(IsFontAwesomeFamily(k.text), k.fontAwesome) << CString(k.text).ToUtf8();
        EXPECT_EQ(IsMaterialIconsFamily(k.text), k.material) << CString(k.text).ToUtf8();
    }
}

TEST_F(GlyphPathFixture, OutlineStartsAtZeroWithWindingFill) {
    GpPath* path = BuildGlyphPath(0xE900, font, family, format);
    ASSERT_NE(path, nullptr);
    CPoints p = Read(path);
    // The house spans x 112..912 and y 0..900 in design units: with the layout offset
    // gone it spans 0..800 and 0..900, y growing downward.
    std::vector<BYTE> types = {0, 1, 1, 1, 0x81};
    EXPECT_EQ(p.types, types);
    // The em is 1024 units and the font 1024 pixels, so one unit is one pixel. Each point is (x -
    // 112, 900 - y): the peak at (512, 900) becomes (400, 0) and the left foot at (112, 0) becomes
    // (0, 900).
    int want[][2] = {{0, 900}, {0, 300}, {400, 0}, {800, 300}, {800, 900}};
    // Fatal on a mismatch, since the loop below indexes five points.
    ASSERT_EQ(p.points.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(p.points[i].X, want[i][0]) << i;
        EXPECT_EQ(p.points[i].Y, want[i][1]) << i;
    }
    // Starts as the other mode, so a getter that leaves the variable alone cannot pass for
    // winding.
    GpFillMode mode = Gdiplus::FillModeAlternate;
    GdipGetPathFillMode(path, &mode);
    EXPECT_EQ(mode, Gdiplus::FillModeWinding);
    GdipDeletePath(path);
}

TEST_F(GlyphPathFixture, GlyphsWithoutOutlineGiveNoPath) {
    // The last character lies above U+FFFF and takes two UTF-16 units, unlike the other three. A
    // null result leaves nothing to delete.
    for (char32_t c : {U' ', U'\0', U'A', U'\U0001F3B5'}) {
        EXPECT_EQ(BuildGlyphPath(c, font, family, format), nullptr) << static_cast<unsigned>(c);
    }
}

TEST_F(GlyphPathFixture, NarrowGlyphsAreCentredWideOnesStay) {
    struct Case {
        char32_t glyph;
        GpPoint topLeft, bottomRight; // after centring
    };
    // The width alone decides, for both axes: below 1024 the glyph moves by half the spare room
    // each way. For the house that is (1024 - 800) / 2 = 112 and (1024 - 900) / 2 = 62.
    Case cases[] = {
        {0xE901, {412, 362}, {612, 662}}, // 200 x 300: moved by (824 / 2, 724 / 2)
        {0xE902, {0, 0}, {1100, 300}},    // 1100 wide: not moved, not even down
        {0xE903, {0, 0}, {1024, 200}},    // exactly 1024 wide: not moved
        {0xE900, {112, 62}, {912, 962}},  // 800 x 900
    };
    for (const auto& k : cases) {
        GpPath* path = BuildGlyphPath(k.glyph, font, family, format);
        ASSERT_NE(path, nullptr);
        // The result is a separate path, so both have to be deleted.
        GpPath* centred = CenterGlyphPath(path);
        ASSERT_NE(centred, nullptr);
        GpRectF b;
        // With no matrix and no pen the bounds are those of the bare outline, without any stroke
        // width.
        GdipGetPathWorldBounds(centred, &b, nullptr, nullptr);
        EXPECT_FLOAT_EQ(b.X, static_cast<REAL>(k.topLeft.X)) << std::hex << static_cast<unsigned>(k.glyph);
        EXPECT_FLOAT_EQ(b.Y, static_cast<REAL>(k.topLeft.Y)) << std::hex << static_cast<unsigned>(k.glyph);
        EXPECT_FLOAT_EQ(b.X + b.Width, static_cast<REAL>(k.bottomRight.X));
        EXPECT_FLOAT_EQ(b.Y + b.Height, static_cast<REAL>(k.bottomRight.Y));
        // The original path is left where it was.
        GdipGetPathWorldBounds(path, &b, nullptr, nullptr);
        EXPECT_EQ(b.X, 0);
        EXPECT_EQ(b.Y, 0);
        GdipDeletePath(centred);
        GdipDeletePath(path);
    }
}

TEST_F(GlyphPathFixture, CurvedGlyphWrittenFromRoundedPoints) {
    // The arch (0,0) (400,800) (800,0) laid out centred: start (100, 888), cubic controls
    // (366.67, 354.67) and (633.33, 354.67), end (900, 888). Read as integers and shifted
    // to 0, 0 it is 800 x 533, so centring adds (112, 245.5) and the halves round upward.
    GpPath* path = BuildGlyphPath(0xE904, font, family, format);
    ASSERT_NE(path, nullptr);
    GpPath* centred = CenterGlyphPath(path);
    ASSERT_NE(centred, nullptr);
    CString data = WriteSvgPathData(centred);
    // Rounding comes before the shift. The first control (366.67, 354.67) is read as (367, 355),
    // less the minima 100 and 355 it is (267, 0), and adding (112, 245.5) gives (379, 245.5),
    // written as 379 246. Shifting the unrounded values first could change the last digit.
    EXPECT_EQ(data, CString(u"M112 779 C379 246, 645 246, 912 779")) << data.ToUtf8();
    GdipDeletePath(centred);
    GdipDeletePath(path);
}

namespace {

// The path data of laid-out points as the path steps give it: shifted to 0, 0 as
// BuildGlyphPath shifts, centred as a copy and read back.
CString SvgOfPathSteps(std::vector<GpPoint> p, const std::vector<BYTE>& types) {
    // The minima start at 1000, not at the first point, so they never exceed it. Points from
    // (1500, 1200) on are shifted by 1000 each way, and the first lands on (500, 200) instead of
    // touching the axes.
    INT mx = 1000, my = 1000;
    for (const GpPoint& q : p) {
        mx = std::min(mx, q.X);
        my = std::min(my, q.Y);
    }
    // The subtraction is in whole numbers, so the spread of a row passed in here must fit an INT.
    for (GpPoint& q : p) {
        q.X -= mx;
        q.Y -= my;
    }
    GpPath* path = nullptr;
    GdipCreatePath2I(p.data(), types.data(), static_cast<INT>(p.size()), Gdiplus::FillModeWinding, &path);
    GpPath* centred = CenterGlyphPath(path);
    CString data = WriteSvgPathData(centred);
    GdipDeletePath(centred);
    GdipDeletePath(path);
    return data;
}

} // namespace

// The points read into buffers and centred in place are those of the path built and centred
// as a copy, and the path data written in one move is that of the copy, for every icon of
// the real fonts and for points too far out for whole numbers to stay exact in floats.
TEST(GlyphPoints, InPlaceStepsGiveThePathsPoints) {
    struct Font {
        std::string file;
        std::vector<char32_t> codes;
    };
    std::vector<char32_t> fontAwesome, material, test;
    for (const CIconTableRow& row : FontAwesomeIconTable) {
        fontAwesome.push_back(row.codePoint);
    }
    for (const CIconTableRow& row : MaterialIconTable) {
        material.push_back(row.codePoint);
    }
    // Sixteen codes, U+E900 to U+E90F. A code that gives no path takes the branch below where both
    // routes have to come back empty.
    for (char32_t c = 0xE900; c < 0xE910; ++c) {
        test.push_back(c);
    }
    const Font fonts[] = {
        {FontAwesomeFont(), fontAwesome}, {MaterialIconsFont(), material}, {TestIconsFont(), test}};
    // One path and one pair of buffers serve every glyph of all three fonts, so anything left over
    // from the glyph before would show up as a difference.
    GpPath* laidOut = nullptr;
    ASSERT_EQ(GdipCreatePath(Gdiplus::FillModeAlternate, &laidOut), Gdiplus::Ok);
    std::vector<GpPoint> points;
    std::vector<BYTE> types;
    int compared = 0;
    for (const Font& f : fonts) {
        ASSERT_FALSE(f.file.empty());
        GpFontCollection* collection = nullptr;
        GdipNewPrivateFontCollection(&collection);
        ASSERT_EQ(GdipPrivateAddFontFile(collection, Wide(f.file)), Gdiplus::Ok);
        GpFontFamily* family = nullptr;
        INT found = 0;
        GdipGetFontCollectionFamilyList(collection, 1, &family, &found);
        GpFont* font = nullptr;
        GdipCreateFont(family, kGlyphEmSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel, &font);
        GpStringFormat* format = nullptr;
        GdipCreateStringFormat(0, LANG_NEUTRAL, &format);
        GdipSetStringFormatAlign(format, Gdiplus::StringAlignmentCenter);
        GdipSetStringFormatLineAlign(format, Gdiplus::StringAlignmentCenter);
        for (const char32_t code : f.codes) {
            GpPath* built = BuildGlyphPath(code, font, family, format);
            const CString oneMove = GlyphSvgPathData(code, font, family, format, laidOut, points, types);
            // This has to be the second of the two calls: both are handed the same buffers, and
            // the points left by this one are centred and compared below.
            const bool any = ReadGlyphPoints(code, font, family, format, laidOut, points, types);
            // Fatal, because from here on a non-null path is taken to mean that the buffers hold
            // its points.
            ASSERT_EQ(any, built != nullptr) << std::hex << static_cast<unsigned>(code);
            if (!built) {
                EXPECT_TRUE(oneMove.IsEmpty()) << std::hex << static_cast<unsigned>(code);
                continue;
            }
            GpPath* centred = CenterGlyphPath(built);
            ASSERT_EQ(oneMove, WriteSvgPathData(centred)) << std::hex << static_cast<unsigned>(code);
            // Overwrites the points with their centred positions, so it must run exactly once per
            // read.
            CenterGlyphPoints(points.data(), static_cast<INT>(points.size()));
            const CPoints want = Read(centred);
            // Equal type lists also mean equal counts, which keeps the index into the wanted
            // points in range.
            ASSERT_EQ(want.types, types) << std::hex << static_cast<unsigned>(code);
            for (size_t i = 0; i < points.size(); ++i) {
                ASSERT_EQ(want.points[i].X, points[i].X)
                    << std::hex << static_cast<unsigned>(code) << " point " << i;
                ASSERT_EQ(want.points[i].Y, points[i].Y)
                    << std::hex << static_cast<unsigned>(code) << " point " << i;
            }
            ++compared;
            GdipDeletePath(centred);
            GdipDeletePath(built);
        }
        GdipDeleteStringFormat(format);
        GdipDeleteFont(font);
        GdipDeleteFontFamily(family);
        GdipDeletePrivateFontCollection(&collection);
    }
    // Guards against a run that passes because nearly every glyph was skipped as having no
    // outline.
    EXPECT_GT(compared, 1000);
    GdipDeletePath(laidOut);

    // These are centred as they stand, with no shift to 0, 0 first. The 1023 wide row moves by
    // (0.5, -488), so a tall outline goes up. A float has 24 significant bits, so 16777217 becomes
    // 16777216, and the in-place step has to arrive at the same numbers as the path does.
    const std::vector<std::vector<GpPoint>> far = {
        {{0, 0}, {300, 7}, {5, 901}},               // narrow: moved
        {{0, 0}, {1023, 3}, {1, 2000}},             // tall
        {{0, 0}, {1024, 10}},                       // as wide as the box: stays
        {{4194303, 0}, {4194304, 1}, {4194305, 3}}, // where the floats stop being exact
        {{-5000000, 16777215}, {-5000000, 16777216}, {-4999999, 16777217}},
        {{2000000000, 0}, {2000000001, 1}},
    };
    for (std::vector<GpPoint> p : far) {
        // Only positions are compared here, so one kind does for every point.
        const std::vector<BYTE> line(p.size(), 1);
        GpPath* path = nullptr;
        GdipCreatePath2I(p.data(), line.data(), static_cast<INT>(p.size()), Gdiplus::FillModeWinding, &path);
        GpPath* centred = CenterGlyphPath(path);
        const CPoints want = Read(centred);
        // Comes after the path was built from the same vector, as it replaces the points that path
        // was made from.
        CenterGlyphPoints(p.data(), static_cast<INT>(p.size()));
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(want.points[i].X, p[i].X) << p[0].X << " point " << i;
            EXPECT_EQ(want.points[i].Y, p[i].Y) << p[0].X << " point " << i;
        }
        GdipDeletePath(centred);
        GdipDeletePath(path);
    }

    // Laid-out points anywhere, written in one move: the near ones in place, those whose
    // shifted outline leaves the exact floats by the steps.
    const std::vector<std::vector<GpPoint>> laidOutPoints = {
        {{1200, 30}},                                        // one point
        {{100, 50}, {400, 350}, {250, 900}},                 // inside the layout box
        {{9, 8}, {7, 6}, {5, 4}, {3, 2}, {1, 0}, {-1, -2}},  // the extremes last
        {{1500, 1200}, {1700, 1900}, {1600, 4000}},          // past it: shifted by 1000 only
        {{-300, -20}, {700, 80}, {-299, 5000}},              // negative, numbers past 2048
        {{2000000000, 7}, {2000000900, 9}, {2000000001, 8}}, // far out, narrow once shifted
        {{-2000000000, 0}, {-1999999000, 1}},                // far out on the negative side
        {{0, 0}, {4194304, 1}, {3, 4194305}},                // shifted past the exact floats
        {{-5000000, 16777215}, {-5000000, 16777216}, {-4999999, 16777217}},
    };
    for (const std::vector<GpPoint>& p : laidOutPoints) {
        // Each row is written twice: all lines, then a start followed by curve points. In the
        // second form a row of three points has too few left for a curve, so just its M is
        // written; the row of six gives one curve and drops the last two points.
        for (const std::vector<BYTE>& types : {std::vector<BYTE>(p.size(), 1), [&] {
                                                   std::vector<BYTE> t(p.size(), 3);
                                                   t[0] = 0;
                                                   return t;
                                               }()}) {
            // A working copy is handed over, since the original points are needed again for the
            // expected text and for the second type list.
            std::vector<GpPoint> moved = p;
            EXPECT_EQ(LaidOutSvgPathData(moved, types), SvgOfPathSteps(p, types)) << p[0].X << " " << p[0].Y;
        }
    }
}
