// One icon of the icon font as SVG path data for a 1024 x 1024 view box.

#include "TextFields.h"
#include "iconfont/GlyphMaps.h"
#include "iconfont/GlyphPath.h"
#include "iconfont/IconFonts.h"
#include "iconfont/IconTables.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Drawn when a map-file font has no line for the name.
constexpr char16_t kDefaultGlyph = 0xF100;

// The platform objects of one call, released together whatever step stopped.
struct CGlyphObjects {
    GpFontCollection* collection = nullptr;
    GpFontFamily** families = nullptr;
    INT familyCount = 0;
    GpFontFamily* fontFamily = nullptr;
    GpFont* font = nullptr;
    GpStringFormat* format = nullptr;
    GpPath* path = nullptr; // the glyph laid out

    CGlyphObjects() = default;
    CGlyphObjects(const CGlyphObjects&) = delete;
    CGlyphObjects& operator=(const CGlyphObjects&) = delete;
    ~CGlyphObjects() {
        if (path) {
            GdipDeletePath(path);
        }
        if (format) {
            GdipDeleteStringFormat(format);
        }
        if (font) {
            GdipDeleteFont(font);
        }
        if (fontFamily) {
            GdipDeleteFontFamily(fontFamily);
        }
        for (INT i = 0; i < familyCount; ++i) {
            if (families[i]) {
                GdipDeleteFontFamily(families[i]);
            }
        }
        delete[] families;
        if (collection) {
            GdipDeletePrivateFontCollection(&collection);
        }
    }
};

// The collection of the one font file, its first family, the font and the centred format
// the outline is laid out with, and a path for it. False when the file gives no family.
bool OpenGlyphObjects(CGlyphObjects& gp, const CString& fontFile) {
    GdipNewPrivateFontCollection(&gp.collection);
    GpStatus added = GdipPrivateAddFontFile(gp.collection, fontFile);
    INT count = 0;
    GdipGetFontCollectionFamilyCount(gp.collection, &count);
    if (added != Gdiplus::Ok || count <= 0) {
        return false;
    }
    gp.families = new (std::nothrow) GpFontFamily*[static_cast<size_t>(count)]();
    if (!gp.families) {
        return false;
    }
    gp.familyCount = count;
    INT found = 0;
    GdipGetFontCollectionFamilyList(gp.collection, count, gp.families, &found);
    WCHAR familyName[LF_FACESIZE] = {};
    GdipGetFamilyName(gp.families[0], familyName, LANG_NEUTRAL);
    if (GdipCreateFontFamilyFromName(familyName, gp.collection, &gp.fontFamily) != Gdiplus::Ok) {
        // Only the em size and style are read from the font; the outline comes from the
        // collection's own family below.
        GdipGetGenericFontFamilySansSerif(&gp.fontFamily);
    }
    GdipCreateFont(gp.fontFamily, kGlyphEmSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel, &gp.font);

    GdipCreateStringFormat(0, LANG_NEUTRAL, &gp.format);
    GdipSetStringFormatAlign(gp.format, Gdiplus::StringAlignmentCenter);
    GdipSetStringFormatLineAlign(gp.format, Gdiplus::StringAlignmentCenter);
    GdipCreatePath(Gdiplus::FillModeAlternate, &gp.path);
    return gp.path != nullptr;
}

// Equal texts, compared as memory: the folder is compared on every call.
bool SameText(const CString& a, const CString& b) {
    return a.GetLength() == b.GetLength() &&
           std::memcmp(a.GetString(), b.GetString(), static_cast<size_t>(a.GetLength()) * sizeof(char16_t)) ==
               0;
}

struct CGlyphSetup {
    CString fontFile;
    bool fontAwesome = false; // the file is Font Awesome's in this folder
    CString fontAwesomeFolder;
    std::unique_ptr<CGlyphObjects> gp;
    std::vector<GpPoint> points;
    std::vector<BYTE> types;
};

} // namespace

CString IconSvg(const CIconFontLibrary& library, const CString& iconFontFamily, LPCWSTR glyphName) {
    CString name(glyphName ? glyphName : u"");

    const bool fontAwesome = IsFontAwesomeFamily(iconFontFamily);
    CString glyph(kDefaultGlyph);
    if (fontAwesome) {
        glyph = FindFontAwesomeGlyph(name);
    } else if (IsMaterialIconsFamily(iconFontFamily)) {
        glyph = CString(static_cast<char16_t>(FindMaterialIconCode(name)));
    } else {
        // Unlike GetIconFontGlyph, the name is matched with its case.
        CStringArray map;
        IconFontMap(library, iconFontFamily, map);
        for (const CString& line : map) {
            if (ExtractField(line, 0, u'|') == name) {
                glyph = GlyphFromCode(ExtractField(line, 1, u'|'));
                break;
            }
        }
    }
    char16_t unit = glyph.IsEmpty() ? u'\0' : glyph[0];

    // The objects of the file used last on this thread are kept while it is unchanged: a
    // designer asks for many icons of one font in a row.
    thread_local CGlyphSetup setup;
    // Font Awesome's file in the same folder as last time is known without making its name.
    const bool sameFontAwesome = fontAwesome && setup.gp && setup.fontAwesome &&
                                 SameText(setup.fontAwesomeFolder, library.fontAwesomeFolder);
    CString fontFile;
    if (!sameFontAwesome) {
        fontFile = fontAwesome ? FontAwesomeFileName(library) : IconFontFileName(library, iconFontFamily);
    }
    if (!setup.gp || (!sameFontAwesome && setup.fontFile != fontFile) ||
        !PrivateFontCollectionIsCurrent(setup.gp->collection)) {
        if (sameFontAwesome) {
            fontFile = setup.fontFile;
        }
        setup.gp.reset();
        auto gp = std::make_unique<CGlyphObjects>();
        if (!OpenGlyphObjects(*gp, fontFile)) {
            return CString();
        }
        setup.gp = std::move(gp);
        setup.fontFile = fontFile;
        setup.fontAwesome = fontAwesome;
        setup.fontAwesomeFolder = library.fontAwesomeFolder;
    }
    CGlyphObjects& gp = *setup.gp;
    return GlyphSvgPathData(unit, gp.font, gp.families[0], gp.format, gp.path, setup.points, setup.types);
}
