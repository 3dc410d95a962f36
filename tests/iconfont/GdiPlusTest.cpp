// The GDI+ stand-in: font collections, fonts, text outlines, paths and matrices.

#include "GdiPlus.h"
#include "GlyphTestFonts.h"
#include "PathRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace glyphtest;

namespace {

// GdipDeletePrivateFontCollection takes the address of the pointer and nulls it. Here that is the
// by-value parameter, so only this local copy is cleared; the unique_ptr drops its own pointer
// itself. The other deleters pass the pointer directly.
struct CollectionDeleter {
    void operator()(GpFontCollection* c) const { GdipDeletePrivateFontCollection(&c); }
};
struct FamilyDeleter {
    void operator()(GpFontFamily* f) const { GdipDeleteFontFamily(f); }
};
struct PathDeleter {
    void operator()(GpPath* p) const { GdipDeletePath(p); }
};
struct FormatDeleter {
    void operator()(GpStringFormat* f) const { GdipDeleteStringFormat(f); }
};
using Collection = std::unique_ptr<GpFontCollection, CollectionDeleter>;
using Family = std::unique_ptr<GpFontFamily, FamilyDeleter>;
using Path = std::unique_ptr<GpPath, PathDeleter>;
using Format = std::unique_ptr<GpStringFormat, FormatDeleter>;

// Failures are recorded with EXPECT rather than ASSERT, because ASSERT returns without a value and
// cannot be used in a function that returns one. A caller therefore gets a collection even when
// the file was refused, and its next checks fail too.
Collection LoadCollection(const std::string& file) {
    GpFontCollection* c = nullptr;
    EXPECT_EQ(GdipNewPrivateFontCollection(&c), Gdiplus::Ok);
    EXPECT_EQ(GdipPrivateAddFontFile(c, Wide(file)), Gdiplus::Ok) << file;
    return Collection(c);
}

// Asks for at most one family. The list starts out null, so if nothing is found the result is an
// empty Family instead of one that deletes a stray pointer. The caller owns the result, which may
// outlive the collection.
Family FirstFamily(GpFontCollection* c) {
    GpFontFamily* list[1] = {};
    INT found = 0;
    EXPECT_EQ(GdipGetFontCollectionFamilyList(c, 1, list, &found), Gdiplus::Ok);
    EXPECT_EQ(found, 1);
    return Family(list[0]);
}

// GdipGetFamilyName is given no buffer length, so the buffer must have the full LF_FACESIZE
// characters that a family name may take.
CString FamilyName(const GpFontFamily* f) {
    WCHAR name[LF_FACESIZE] = {};
    EXPECT_EQ(GdipGetFamilyName(f, name, LANG_NEUTRAL), Gdiplus::Ok);
    return CString(name);
}

// The first alignment places the text horizontally in its box and the second vertically; swapping
// them moves the pen and the baseline.
Format MakeFormat(GpStringAlignment align, GpStringAlignment lineAlign) {
    GpStringFormat* f = nullptr;
    EXPECT_EQ(GdipCreateStringFormat(0, LANG_NEUTRAL, &f), Gdiplus::Ok);
    EXPECT_EQ(GdipSetStringFormatAlign(f, align), Gdiplus::Ok);
    EXPECT_EQ(GdipSetStringFormatLineAlign(f, lineAlign), Gdiplus::Ok);
    return Format(f);
}

// The test font has 1024 units to the em, so with the default size one design unit is one path
// unit and the expected coordinates can be read off the glyph. The length is passed explicitly,
// which lets a text hold the character 0.
Path TextPath(const GpFontFamily* family, const std::u16string& text, GpRectF box,
              const GpStringFormat* format, REAL emSize = 1024) {
    GpPath* p = nullptr;
    EXPECT_EQ(GdipCreatePath(Gdiplus::FillModeAlternate, &p), Gdiplus::Ok);
    EXPECT_EQ(GdipAddPathString(p, text.c_str(), static_cast<INT>(text.size()), family,
                                Gdiplus::FontStyleRegular, emSize, &box, format),
              Gdiplus::Ok);
    return Path(p);
}

// Two parallel arrays: types[i] tells what points[i] is, so both have the same length.
struct PathData {
    std::vector<GpPointF> points;
    std::vector<BYTE> types;
};

// Copies the points out, so the path may be a temporary: in Read(TextPath(...).get()) the Path
// lives until the full expression ends, by which time the data is here. An empty path gives two
// empty vectors without a request for zero points.
PathData Read(GpPath* p) {
    PathData d;
    INT n = 0;
    EXPECT_EQ(GdipGetPointCount(p, &n), Gdiplus::Ok);
    if (n > 0) {
        d.points.resize(static_cast<size_t>(n));
        d.types.resize(static_cast<size_t>(n));
        EXPECT_EQ(GdipGetPathPoints(p, d.points.data(), n), Gdiplus::Ok);
        EXPECT_EQ(GdipGetPathTypes(p, d.types.data(), n), Gdiplus::Ok);
    }
    return d;
}

// Reads through the integer call, so the values show how path coordinates are rounded; Read
// returns them as floats.
std::vector<GpPoint> ReadInts(GpPath* p) {
    INT n = 0;
    GdipGetPointCount(p, &n);
    std::vector<GpPoint> v(static_cast<size_t>(n));
    if (n > 0) {
        EXPECT_EQ(GdipGetPathPointsI(p, v.data(), n), Gdiplus::Ok);
    }
    return v;
}

// Empty when the types form figures as GDI+ writes them: each begins with a start,
// goes on with lines and Béziers in threes, and only its last point closes it.
std::string FigureFault(const std::vector<BYTE>& types) {
    // The low bits of a type give the kind and 0x80 marks the end of a closed figure. For {0, 1,
    // 1, 1, 0x81} the start takes i to 1, three lines take it to 4, and the last line sets closed
    // at the end of the list, so the result is empty.
    size_t i = 0;
    while (i < types.size()) {
        if (types[i] != Gdiplus::PathPointTypeStart) {
            return "figure at " + std::to_string(i) + " does not begin with a start";
        }
        ++i;
        bool closed = false;
        while (i < types.size() && types[i] != Gdiplus::PathPointTypeStart) {
            // Reached only if the point after a closing one is not a start, so a close flag in the
            // middle of a figure is reported here.
            if (closed) {
                return "point " + std::to_string(i) + " follows a closed figure";
            }
            BYTE kind = types[i] & Gdiplus::PathPointTypePathTypeMask;
            if (kind == Gdiplus::PathPointTypeLine) {
                closed = (types[i] & Gdiplus::PathPointTypeCloseSubpath) != 0;
                ++i;
            } else if (kind == Gdiplus::PathPointTypeBezier) {
                // The length test comes first, so types[i + 1] and types[i + 2] are read only when
                // they exist. The two control points must be exactly 3, without flags; the end
                // point is masked because it may carry the close flag, as 0x83 does.
                if (i + 2 >= types.size() || types[i] != 3 || types[i + 1] != 3 ||
                    (types[i + 2] & Gdiplus::PathPointTypePathTypeMask) != 3) {
                    return "Bézier at " + std::to_string(i) + " is not three points";
                }
                closed = (types[i + 2] & Gdiplus::PathPointTypeCloseSubpath) != 0;
                i += 3;
            } else {
                return "point " + std::to_string(i) + " has type " + std::to_string(types[i]);
            }
        }
        // A start with nothing after it lands here as well, because closed is still false.
        if (!closed) {
            return "figure ending at " + std::to_string(i) + " is not closed";
        }
    }
    return {};
}

} // namespace

TEST(GdiPlusFontCollection, LoadsOneFileAndListsItsFamily) {
    struct Case {
        std::string file;
        const char16_t* family;
    };
    Case cases[] = {{TestIconsFont(), u"Lumifrost Test Icons"},
                    {FontAwesomeFont(), u"FontAwesome"},
                    {MaterialIconsFont(), u"Material Icons"}};
    for (const auto& k : cases) {
        // LoadCollection would record a failure and go on, so an empty path ends the test here
        // before it causes a row of follow-up failures.
        ASSERT_FALSE(k.file.empty());
        Collection c = LoadCollection(k.file);
        INT count = 0;
        EXPECT_EQ(GdipGetFontCollectionFamilyCount(c.get(), &count), Gdiplus::Ok);
        EXPECT_EQ(count, 1);
        Family f = FirstFamily(c.get());
        c.reset(); // a listed family outlives its collection
        EXPECT_EQ(FamilyName(f.get()), CString(k.family));
    }
}

// Opened faces are kept for the next collection of the same file, but a file that was
// replaced or rewritten under the same name is read anew.
TEST(GdiPlusFontCollection, AFileChangedOnDiskIsReadAnew) {
    // mkdtemp writes the final name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/lumifrost-face-cache-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    const std::filesystem::path file = dir / "icons.ttf";
    const auto copy = std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy_file(TestIconsFont(), file, copy);
    // Both temporaries live until the end of the statement and are then deleted, so no collection
    // or family from one load is still held when the file is loaded again or changed.
    EXPECT_EQ(FamilyName(FirstFamily(LoadCollection(file.string()).get()).get()),
              CString(u"Lumifrost Test Icons"));
    EXPECT_EQ(FamilyName(FirstFamily(LoadCollection(file.string()).get()).get()),
              CString(u"Lumifrost Test Icons"));
    // Replaced by another font (a new file under the old name).
    std::filesystem::remove(file);
    std::filesystem::copy_file(FontAwesomeFont(), file, copy);
    EXPECT_EQ(FamilyName(FirstFamily(LoadCollection(file.string()).get()).get()), CString(u"FontAwesome"));
    // Rewritten in place with the first font again.
    std::filesystem::copy_file(TestIconsFont(), file, copy);
    EXPECT_EQ(FamilyName(FirstFamily(LoadCollection(file.string()).get()).get()),
              CString(u"Lumifrost Test Icons"));
    // Gone: nothing is served from memory.
    std::filesystem::remove(file);
    // Made by hand because LoadCollection expects the file to be accepted, while here the refusal
    // is the expected result.
    GpFontCollection* c = nullptr;
    ASSERT_EQ(GdipNewPrivateFontCollection(&c), Gdiplus::Ok);
    Collection owned(c);
    EXPECT_EQ(GdipPrivateAddFontFile(c, Wide(file.string())), Gdiplus::FileNotFound);
    std::filesystem::remove_all(dir);
}

// The cases are a missing file, a file that is no font, a folder and an empty name. All are
// refused with the same status and leave the collection usable, with no families in it.
TEST(GdiPlusFontCollection, FilesThatHoldNoFontAddNothing) {
    std::string dir = std::filesystem::path(TestIconsFont()).parent_path().string();
    std::string cases[] = {dir + "/no-such-font.ttf", dir + "/GlyphTestIcons.py", dir, ""};
    for (const auto& file : cases) {
        GpFontCollection* c = nullptr;
        ASSERT_EQ(GdipNewPrivateFontCollection(&c), Gdiplus::Ok);
        EXPECT_EQ(GdipPrivateAddFontFile(c, Wide(file)), Gdiplus::FileNotFound) << file;
        // Starts at -1 so that the 0 expected below must have been written by the call. Other
        // tests preset their outputs to wrong values for the same reason.
        INT count = -1;
        EXPECT_EQ(GdipGetFontCollectionFamilyCount(c, &count), Gdiplus::Ok);
        EXPECT_EQ(count, 0);
        GdipDeletePrivateFontCollection(&c);
        EXPECT_EQ(c, nullptr);
    }
    EXPECT_EQ(GdipPrivateAddFontFile(nullptr, u"x"), Gdiplus::InvalidParameter);
}

// The same path that loads with slashes must load with each slash turned into a backslash,
// although on this platform a backslash is an ordinary file name character.
TEST(GdiPlusFontCollection, BackslashesSeparateFolders) {
    CString file = Wide(TestIconsFont());
    file.Replace(u'/', u'\\');
    GpFontCollection* c = nullptr;
    GdipNewPrivateFontCollection(&c);
    EXPECT_EQ(GdipPrivateAddFontFile(c, file), Gdiplus::Ok);
    GdipDeletePrivateFontCollection(&c);
}

TEST(GdiPlusFontFamily, FromNameIgnoresCaseWithinTheCollection) {
    Collection c = LoadCollection(FontAwesomeFont());
    GpFontFamily* f = nullptr;
    EXPECT_EQ(GdipCreateFontFamilyFromName(u"fontawesome", c.get(), &f), Gdiplus::Ok);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FamilyName(f), CString(u"FontAwesome"));
    GdipDeleteFontFamily(f);
    // Cleared so that the check after the failed lookup sees whether the call left the output
    // null, not the pointer just deleted.
    f = nullptr;
    EXPECT_EQ(GdipCreateFontFamilyFromName(u"Material Icons", c.get(), &f), Gdiplus::FontFamilyNotFound);
    EXPECT_EQ(f, nullptr);
}

TEST(GdiPlusFontFamily, WithoutCollectionTheInstalledFontsAreSearched) {
    GpFontFamily* f = nullptr;
    ASSERT_EQ(GdipCreateFontFamilyFromName(u"dejavu sans", nullptr, &f), Gdiplus::Ok);
    EXPECT_EQ(FamilyName(f), CString(u"DejaVu Sans"));
    GdipDeleteFontFamily(f);
    f = nullptr;
    // Fontconfig always offers some font; a different family is no match.
    EXPECT_EQ(GdipCreateFontFamilyFromName(u"No Such Family 42", nullptr, &f), Gdiplus::FontFamilyNotFound);
    EXPECT_EQ(f, nullptr);
}

// The generic family belongs to no caller: deleting it reports Ok but frees nothing, and the next
// request returns the same pointer. That is why it is held raw here and compared after the delete.
TEST(GdiPlusFontFamily, GenericSansSerifIsOneSharedInstalledFamily) {
    GpFontFamily* a = nullptr;
    GpFontFamily* b = nullptr;
    ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&a), Gdiplus::Ok);
    EXPECT_EQ(GdipDeleteFontFamily(a), Gdiplus::Ok);
    ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&b), Gdiplus::Ok);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(FamilyName(b).IsEmpty());
    // Still usable after being "deleted".
    Format format = MakeFormat(Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear);
    Path p = TextPath(b, u"A", {0, 0, 100, 100}, format.get(), 64);
    EXPECT_GT(Read(p.get()).points.size(), 3u);
}

// Size and style must come back as given, even though the font file holds no separate italic face
// to consult here. A size of 0, UnitDisplay and a null family are each refused, and none of them
// may write to the output pointer.
TEST(GdiPlusFont, KeepsSizeAndStyleAndRejectsBadValues) {
    Collection c = LoadCollection(TestIconsFont());
    Family f = FirstFamily(c.get());
    GpFont* font = nullptr;
    ASSERT_EQ(GdipCreateFont(f.get(), 1024, Gdiplus::FontStyleItalic, Gdiplus::UnitPixel, &font),
              Gdiplus::Ok);
    REAL size = 0;
    INT style = -1;
    EXPECT_EQ(GdipGetFontSize(font, &size), Gdiplus::Ok);
    EXPECT_EQ(GdipGetFontStyle(font, &style), Gdiplus::Ok);
    EXPECT_EQ(size, 1024);
    EXPECT_EQ(style, Gdiplus::FontStyleItalic);
    GdipDeleteFont(font);
    GpFont* bad = nullptr;
    EXPECT_EQ(GdipCreateFont(f.get(), 0, 0, Gdiplus::UnitPixel, &bad), Gdiplus::InvalidParameter);
    EXPECT_EQ(GdipCreateFont(f.get(), 12, 0, Gdiplus::UnitDisplay, &bad), Gdiplus::InvalidParameter);
    EXPECT_EQ(GdipCreateFont(nullptr, 12, 0, Gdiplus::UnitPixel, &bad), Gdiplus::InvalidParameter);
    EXPECT_EQ(bad, nullptr);
}

TEST(GdiPlusAddPathString, LinesOfAGlyphAsOneClosedFigure) {
    Collection c = LoadCollection(TestIconsFont());
    Family f = FirstFamily(c.get());
    // Centred: the 1024 advance and the 900 + 124 line are centred in the 1000 box,
    // so the pen starts at x -12 and the baseline lies at -12 + 900.
    Format centred = MakeFormat(Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter);
    // The first corner is design point (112, 0): x is -12 + 112 = 100 and y is 888 - 0 = 888. The
    // tip at design (512, 900) lands at (500, -12), outside the box, so the outline is not clipped
    // to it.
    PathData d = Read(TextPath(f.get(), u"\uE900", {0, 0, 1000, 1000}, centred.get()).get());
    // A start, three lines and a last line with the close flag 0x80 added to its kind 1. The
    // closing edge back to the start has no point of its own, hence five points for five corners.
    std::vector<BYTE> types = {0, 1, 1, 1, 0x81};
    std::vector<std::pair<float, float>> points = {
        {100, 888}, {100, 288}, {500, -12}, {900, 288}, {900, 888}};
    EXPECT_EQ(d.types, types);
    ASSERT_EQ(d.points.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_FLOAT_EQ(d.points[i].X, points[i].first) << i;
        EXPECT_FLOAT_EQ(d.points[i].Y, points[i].second) << i;
    }
    // Near alignment: the pen at the box's left edge, the baseline one ascent below its top;
    // the em size scales the design units.
    Format nearFormat = MakeFormat(Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear);
    PathData n = Read(TextPath(f.get(), u"\uE900", {10, 20, 1000, 1000}, nearFormat.get(), 512).get());
    ASSERT_EQ(n.points.size(), 5u);
    // At em size 512 each design unit is half a path unit. The corner (112, 0) gives 10 + 56 and a
    // baseline of 20 + 900 / 2; the tip (512, 900) gives x 10 + 256 and rises the whole 450 back
    // to the top of the box at 20.
    EXPECT_FLOAT_EQ(n.points[0].X, 10 + 56);
    EXPECT_FLOAT_EQ(n.points[0].Y, 20 + 450);
    EXPECT_FLOAT_EQ(n.points[2].X, 10 + 256);
    EXPECT_FLOAT_EQ(n.points[2].Y, 20);
}

// A quadratic curve is matched exactly by a cubic whose controls lie two thirds of the way from
// each end to the quadratic control. For U+E904 the first one is design (266.67, 533.33), so y
// 366.67 in the path. The test compares points along both curves rather than the controls, so it
// holds for any correct conversion.
TEST(GdiPlusAddPathString, QuadraticCurvesBecomeTheSameCubicCurves) {
    Collection c = LoadCollection(TestIconsFont());
    Family f = FirstFamily(c.get());
    Format nearFormat = MakeFormat(Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear);
    struct Case {
        char16_t glyph;
        // on, off, ..., on in design units (y up); consecutive controls imply the on-curve
        // point between them.
        std::vector<std::pair<double, double>> quadratic;
        std::vector<BYTE> types;
    };
    // The second glyph has two controls in a row, (200, 400) and (600, 400). The implied point
    // (400, 400) halfway between them is written out here, which makes two segments and so 1 + 2 *
    // 3 = 7 types.
    Case cases[] = {
        {u'\uE904', {{0, 0}, {400, 800}, {800, 0}}, {0, 3, 3, 0x83}},
        {u'\uE905', {{0, 0}, {200, 400}, {400, 400}, {600, 400}, {800, 0}}, {0, 3, 3, 3, 3, 3, 0x83}},
    };
    for (const auto& k : cases) {
        PathData d =
            Read(TextPath(f.get(), std::u16string(1, k.glyph), {0, 0, 1000, 1000}, nearFormat.get()).get());
        ASSERT_EQ(d.types, k.types);
        // Design point (x, y) lies at (x, 900 - y) in the path.
        auto at = [](std::pair<double, double> p) {
            return std::pair<double, double>{p.first, 900 - p.second};
        };
        // Neighbouring segments share an end point, so seg steps by 2 through on-curve points
        // while b steps by 3 through the cubic points: seg 2 gives b = 3, where the first cubic
        // ends and the second starts.
        for (size_t seg = 0; seg + 2 < k.quadratic.size(); seg += 2) {
            auto q0 = at(k.quadratic[seg]), q1 = at(k.quadratic[seg + 1]), q2 = at(k.quadratic[seg + 2]);
            size_t b = seg / 2 * 3; // the cubic's start point
            GpPointF c0 = d.points[b], c1 = d.points[b + 1], c2 = d.points[b + 2], c3 = d.points[b + 3];
            EXPECT_NEAR(c0.X, q0.first, 1e-3);
            EXPECT_NEAR(c3.Y, q2.second, 1e-3);
            // 0.125 has an exact binary value, so t reaches 1.0 without drift and nine samples are
            // compared, both ends included.
            for (double t = 0; t <= 1.0; t += 0.125) {
                double u = 1 - t;
                double qx = u * u * q0.first + 2 * u * t * q1.first + t * t * q2.first;
                double qy = u * u * q0.second + 2 * u * t * q1.second + t * t * q2.second;
                double cx = u * u * u * c0.X + 3 * u * u * t * c1.X + 3 * u * t * t * c2.X + t * t * t * c3.X;
                double cy = u * u * u * c0.Y + 3 * u * u * t * c1.Y + 3 * u * t * t * c2.Y + t * t * t * c3.Y;
                EXPECT_NEAR(cx, qx, 1e-3) << "glyph " << int(k.glyph) << " t " << t;
                EXPECT_NEAR(cy, qy, 1e-3) << "glyph " << int(k.glyph) << " t " << t;
            }
        }
    }
}

// Nothing to draw is not an error: TextPath still expects Ok and only the path stays empty. The
// character 0 is built with a count, since a string made from a literal would end at it and repeat
// the empty case.
TEST(GdiPlusAddPathString, TextWithoutOutlinesAddsNoPoints) {
    Collection c = LoadCollection(TestIconsFont());
    Family f = FirstFamily(c.get());
    Format format = MakeFormat(Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter);
    // A space, the character 0, a character the font lacks, a lone surrogate, a pair.
    std::u16string cases[] = {u" ", std::u16string(1, u'\0'), u"A", u"\xD800", u"\U0001F3B5", u""};
    for (const auto& text : cases) {
        EXPECT_TRUE(Read(TextPath(f.get(), text, {0, 0, 1000, 1000}, format.get()).get()).points.empty())
            << text.size();
    }
}

TEST(GdiPlusAddPathString, RealIconFontsGiveWellFormedFigures) {
    struct Case {
        // Both ends of the range are included, and many codes in it may have no glyph. The floor
        // in atLeast is what keeps the test from passing when nothing at all was drawn.
        std::string file;
        char32_t first, last;
        size_t atLeast; // glyphs with outlines in the range
    };
    // The OpenType file of Font Awesome holds cubic (CFF) outlines, which pass through as they are.
    std::string otf =
        FirstExisting({std::string(LUMIFROST_SOURCE_DIR) + "/node_modules/font-awesome/fonts/FontAwesome.otf",
                       "/usr/share/fonts-font-awesome/fonts/FontAwesome.otf"});
    ASSERT_FALSE(otf.empty());
    Case cases[] = {{FontAwesomeFont(), 0xF000, 0xF2B4, 600},
                    {MaterialIconsFont(), 0xE000, 0xEB4C, 900},
                    {otf, 0xF000, 0xF2B4, 600}};
    for (const auto& k : cases) {
        Collection c = LoadCollection(k.file);
        Family f = FirstFamily(c.get());
        Format format = MakeFormat(Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter);
        size_t drawn = 0;
        // The counter is wider than a UTF-16 unit; the cast below loses nothing because the ranges
        // stay under 0x10000 and outside the surrogates.
        for (char32_t cp = k.first; cp <= k.last; ++cp) {
            PathData d = Read(TextPath(f.get(), std::u16string(1, static_cast<char16_t>(cp)),
                                       {0, 0, 1000, 1000}, format.get())
                                  .get());
            if (d.points.empty()) {
                continue;
            }
            ++drawn;
            std::string fault = FigureFault(d.types);
            // Stops at the first malformed glyph and names its file and code, instead of repeating
            // one fault for hundreds of glyphs.
            ASSERT_EQ(fault, "") << k.file << " U+" << std::hex << static_cast<unsigned>(cp);
        }
        EXPECT_GE(drawn, k.atLeast) << k.file;
    }
}

TEST(GdiPlusPath, PointsRoundHalvesUpwardAndClonesAreIndependent) {
    GpPoint pts[] = {{1, 1}, {-2, -2}, {3, 0}};
    BYTE types[] = {0, 1, 0x81};
    GpPath* p = nullptr;
    ASSERT_EQ(GdipCreatePath2I(pts, types, 3, Gdiplus::FillModeWinding, &p), Gdiplus::Ok);
    GpPath* clone = nullptr;
    ASSERT_EQ(GdipClonePath(p, &clone), Gdiplus::Ok);
    GpMatrix* m = nullptr;
    GdipCreateMatrix(&m);
    // Shifts the clone by halves, which floats hold exactly, so each coordinate is a true tie. The
    // matrix was the identity, so the order of the translation makes no difference here.
    GdipTranslateMatrix(m, 0.5f, -0.5f, Gdiplus::MatrixOrderPrepend);
    EXPECT_EQ(GdipTransformPath(clone, m), Gdiplus::Ok);
    std::vector<GpPoint> moved = ReadInts(clone);
    ASSERT_EQ(moved.size(), 3u);
    // 1.5 -> 2, 0.5 -> 1; -1.5 -> -1, -2.5 -> -2; 3.5 -> 4, -0.5 -> 0
    EXPECT_EQ(moved[0].X, 2);
    EXPECT_EQ(moved[0].Y, 1);
    EXPECT_EQ(moved[1].X, -1);
    EXPECT_EQ(moved[1].Y, -2);
    EXPECT_EQ(moved[2].X, 4);
    EXPECT_EQ(moved[2].Y, 0);
    // Only the clone was transformed. Unchanged values here show that it has points of its own,
    // while the types and the fill mode read below show that those were taken over from the source
    // path.
    std::vector<GpPoint> original = ReadInts(p);
    EXPECT_EQ(original[0].X, 1);
    EXPECT_EQ(original[1].Y, -2);
    BYTE read[3] = {};
    EXPECT_EQ(GdipGetPathTypes(clone, read, 3), Gdiplus::Ok);
    EXPECT_EQ(std::vector<BYTE>(read, read + 3), std::vector<BYTE>(types, types + 3));
    GpFillMode mode = Gdiplus::FillModeAlternate;
    EXPECT_EQ(GdipGetPathFillMode(clone, &mode), Gdiplus::Ok);
    EXPECT_EQ(mode, Gdiplus::FillModeWinding);
    // Room for two of the three points: the call must report the short buffer rather than succeed
    // with part of the path.
    GpPoint small[2];
    EXPECT_EQ(GdipGetPathPointsI(p, small, 2), Gdiplus::InsufficientBuffer);
    GdipDeleteMatrix(m);
    GdipDeletePath(clone);
    GdipDeletePath(p);
}

// Points are rounded two at a time where the processor allows: every value rounds alike
// in either coordinate, either point of a pair and in a count's odd last point, and a pair
// with one far or undefined value among near ones is rounded as the near ones are.
TEST(GdiPlusPath, PointsRoundAlikeWhereverTheyStand) {
    struct Case {
        REAL value;
        INT want;
    };
    // The want values follow from rounding to floor(x + 0.5): -1.5 gives floor(-1.0) = -1 and -0.5
    // gives 0. The smallest INT is written as -2147483647 - 1 because 2147483648 does not fit an
    // INT literal.
    const REAL inf = std::numeric_limits<REAL>::infinity();
    const Case cases[] = {
        {0.5f, 1},
        {1.5f, 2},
        {-0.5f, 0},
        {-1.5f, -1},
        {-2.5f, -2},
        {-0.25f, 0},
        {-0.75f, -1},
        {1023.49f, 1023},
        {387.5f, 388},
        {-1e-30f, 0},
        {2147483520.f, 2147483520}, // the largest float below 2^31
        {2147483648.f, 2147483647}, // saturated
        {-2147483648.f, -2147483647 - 1},
        {-3e9f, -2147483647 - 1},
        {inf, 2147483647},
        {-inf, -2147483647 - 1},
    };
    const size_t n = std::size(cases);
    // Runs through odd and even counts, so the loop over pairs and the single last point are both
    // used. For each count, shift moves every value through every position.
    for (size_t count = 1; count <= n; ++count) {
        for (size_t shift = 0; shift < n; ++shift) {
            std::vector<GpPointF> in(count);
            std::vector<GpPoint> out(count);
            for (size_t i = 0; i < count; ++i) {
                // Y is taken five cases further on than X, so a point mixes different values and
                // swapped coordinates show up. With shift 0 the first point is (0.5, -0.25), which
                // must become (1, 0).
                in[i] = {cases[(i + shift) % n].value, cases[(i + shift + 5) % n].value};
            }
            RoundPathPoints(in.data(), out.data(), count);
            for (size_t i = 0; i < count; ++i) {
                ASSERT_EQ(out[i].X, cases[(i + shift) % n].want) << in[i].X << " at " << i << " of " << count;
                ASSERT_EQ(out[i].Y, cases[(i + shift + 5) % n].want)
                    << in[i].Y << " at " << i << " of " << count;
            }
        }
    }
    // Not a number reads as the smallest INT, as the conversion gives it, alone or paired.
    const REAL nan = std::numeric_limits<REAL>::quiet_NaN();
    // Three points make one pair and an odd last point. The pair has one undefined value among
    // three ordinary ones, and the last point is undefined in both coordinates.
    std::vector<GpPointF> in = {{nan, 3.5f}, {2.5f, -7.5f}, {nan, nan}};
    std::vector<GpPoint> out(in.size());
    RoundPathPoints(in.data(), out.data(), in.size());
    // The single-value function gives the reference, so the array version has to agree with it
    // point for point.
    std::vector<GpPoint> scalar(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        scalar[i] = {RoundPathCoordinate(in[i].X), RoundPathCoordinate(in[i].Y)};
    }
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out[i].X, scalar[i].X) << i;
        EXPECT_EQ(out[i].Y, scalar[i].Y) << i;
    }
    // Fixed numbers as well, since both versions could agree on a wrong result: the ordinary
    // values beside the undefined one must still round to 3, -7 and 4.
    EXPECT_EQ(out[1].X, 3);
    EXPECT_EQ(out[1].Y, -7);
    EXPECT_EQ(out[0].Y, 4);
}

// The bounds are those of the stored points, Bézier controls included. The curve itself never gets
// as far as x 110 or y -30, yet both controls count: the width is 110 - 10 = 100 and the height 95
// + 30 = 125.
TEST(GdiPlusPath, WorldBoundsCoverEveryPointAfterTheMatrix) {
    GpPoint pts[] = {{10, 20}, {110, 20}, {60, -30}, {60, 95}};
    BYTE types[] = {0, 3, 3, 0x83};
    GpPath* p = nullptr;
    ASSERT_EQ(GdipCreatePath2I(pts, types, 4, Gdiplus::FillModeWinding, &p), Gdiplus::Ok);
    GpRectF r;
    EXPECT_EQ(GdipGetPathWorldBounds(p, &r, nullptr, nullptr), Gdiplus::Ok);
    EXPECT_FLOAT_EQ(r.X, 10);
    EXPECT_FLOAT_EQ(r.Y, -30);
    EXPECT_FLOAT_EQ(r.Width, 100);
    EXPECT_FLOAT_EQ(r.Height, 125);
    GpMatrix* m = nullptr;
    // Maps x to 2x + 5, so 10 and 110 become 25 and 225, a width of 200. The matrix applies to the
    // result only; the path keeps its points.
    GdipCreateMatrix2(2, 0, 0, 1, 5, 0, &m);
    EXPECT_EQ(GdipGetPathWorldBounds(p, &r, m, nullptr), Gdiplus::Ok);
    EXPECT_FLOAT_EQ(r.X, 25);
    EXPECT_FLOAT_EQ(r.Width, 200);
    GdipDeleteMatrix(m);
    GdipDeletePath(p);

    GpPath* empty = nullptr;
    GdipCreatePath(Gdiplus::FillModeAlternate, &empty);
    // Filled with other numbers so that the zeros expected for an empty path must come from the
    // call.
    r = {1, 2, 3, 4};
    EXPECT_EQ(GdipGetPathWorldBounds(empty, &r, nullptr, nullptr), Gdiplus::Ok);
    EXPECT_EQ(r.Width, 0);
    EXPECT_EQ(r.X, 0);
    INT count = -1;
    GdipGetPointCount(empty, &count);
    EXPECT_EQ(count, 0);
    GdipDeletePath(empty);
}

TEST(GdiPlusMatrix, TranslationBeforeOrAfterTheMatrix) {
    struct Case {
        GpMatrixOrder order;
        REAL dx, dy;
    };
    // Prepended, the shift (1, 1) goes through the scale first and adds (2, 3), giving 12 and 23.
    // Appended, it is added to the finished matrix unscaled, giving 11 and 21. The scale factors
    // stay as they are in both cases.
    Case cases[] = {{Gdiplus::MatrixOrderPrepend, 10 + 2 * 1, 20 + 3 * 1},
                    {Gdiplus::MatrixOrderAppend, 10 + 1, 20 + 1}};
    for (const auto& k : cases) {
        GpMatrix* m = nullptr;
        ASSERT_EQ(GdipCreateMatrix2(2, 0, 0, 3, 10, 20, &m), Gdiplus::Ok);
        EXPECT_EQ(GdipTranslateMatrix(m, 1, 1, k.order), Gdiplus::Ok);
        REAL e[6];
        GdipGetMatrixElements(m, e);
        EXPECT_FLOAT_EQ(e[0], 2);
        EXPECT_FLOAT_EQ(e[3], 3);
        EXPECT_FLOAT_EQ(e[4], k.dx);
        EXPECT_FLOAT_EQ(e[5], k.dy);
        GdipDeleteMatrix(m);
    }
    GpMatrix* identity = nullptr;
    GdipCreateMatrix(&identity);
    REAL e[6];
    GdipGetMatrixElements(identity, e);
    // The second vector stands in parentheses because the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(std::vector<REAL>(e, e + 6), (std::vector<REAL>{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(GdipTranslateMatrix(identity, 1, 1, static_cast<GpMatrixOrder>(7)), Gdiplus::InvalidParameter);
    GdipDeleteMatrix(identity);
}
