#pragma once
// The objects behind the GDI+ handles. Private to the platform library.

#include "GdiPlus.h"

#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

// One FreeType face of a font file; freed when the last family holding it goes.
struct CFontFace {
    CFontFace() = default;
    CFontFace(const CFontFace&) = delete;
    CFontFace& operator=(const CFontFace&) = delete;
    ~CFontFace();

    FT_Face face = nullptr;
    bool bold = false;
    bool italic = false;
    // Design units above the baseline and of one line, as text is laid out with them.
    double lineAscent = 0;
    double lineHeight = 0;
};

// Sets the face's line metrics from its tables.
void ReadLineMetrics(CFontFace& face);

// Opens every face of the file; empty when the file cannot be read as a font.
std::vector<std::shared_ptr<CFontFace>> OpenFontFaces(const std::string& fileName);
// The same, served from the faces of the files opened last on this thread while the file's
// identity, size and modification time stay the same.
std::vector<std::shared_ptr<CFontFace>> CachedFontFaces(const std::string& fileName);
// Whether the cache still serves these faces (by the first of them) for the file.
bool CachedFontFacesCurrent(const std::string& fileName, const CFontFace* first);

struct GpFontFamily {
    std::u16string name;
    std::vector<std::shared_ptr<CFontFace>> faces;
    bool shared = false; // the generic family: never deleted

    // The face whose bold and italic flags match the style best; null when there is none.
    const CFontFace* FaceForStyle(INT style) const;
};

struct GpFontCollection {
    std::vector<GpFontFamily> families;
    // The files added, each with the first of its faces.
    std::vector<std::pair<std::string, const CFontFace*>> files;
};

struct GpFont {
    GpFontFamily family;
    REAL emSize = 0;
    INT style = 0;
    GpUnit unit = Gdiplus::UnitPixel;
};

struct GpStringFormat {
    INT flags = 0;
    LANGID language = LANG_NEUTRAL;
    GpStringAlignment align = Gdiplus::StringAlignmentNear;
    GpStringAlignment lineAlign = Gdiplus::StringAlignmentNear;
};

struct GpPath {
    std::vector<GpPointF> points;
    std::vector<BYTE> types;
    GpFillMode fillMode = Gdiplus::FillModeAlternate;
};

struct GpMatrix {
    REAL m[6] = {1, 0, 0, 1, 0, 0};
};
