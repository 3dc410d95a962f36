// FreeType faces opened from font files: the one library of the process and the faces it gives.

#include "GdiPlusObjects.h"
#include "SafeFile.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <mutex>
#include <unistd.h>

namespace {

// One FreeType library for the process. FreeType wants the creation and release of
// faces of one library serialised; the glyph calls on one face need no lock.
struct CFreeTypeLibrary {
    FT_Library library = nullptr;
    std::mutex lock;

    CFreeTypeLibrary() { FT_Init_FreeType(&library); }
};

CFreeTypeLibrary& FreeType() {
    static CFreeTypeLibrary instance;
    return instance;
}

} // namespace

CFontFace::~CFontFace() {
    if (face) {
        std::lock_guard guard(FreeType().lock);
        FT_Done_Face(face);
    }
}

// The cell ascent plus descent plus the external leading (the Windows metrics of the OS/2
// table), or FreeType's own ascender and height without them.
void ReadLineMetrics(CFontFace& fontFace) {
    FT_Face face = fontFace.face;
    double ascent = 0;
    double height = 0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent)) {
        double cell = static_cast<double>(os2->usWinAscent) + os2->usWinDescent;
        double leading = 0;
        if (hhea) {
            double hheaHeight = static_cast<double>(hhea->Ascender) - hhea->Descender;
            leading = std::max(0.0, hhea->Line_Gap - (cell - hheaHeight));
        }
        ascent = os2->usWinAscent;
        height = cell + leading;
    } else {
        ascent = face->ascender;
        height = face->height;
    }
    fontFace.lineAscent = ascent;
    fontFace.lineHeight = height;
}

std::vector<std::shared_ptr<CFontFace>> OpenFontFaces(const std::string& fileName) {
    std::vector<std::shared_ptr<CFontFace>> faces;
    CFreeTypeLibrary& ft = FreeType();
    if (!ft.library) {
        return faces;
    }
    // FreeType opens by name; a FIFO or a device named like a font would block it or never
    // end. It reads the regular file we hold open instead.
    std::string error;
    const int fd = OpenRegularFile(fileName, error);
    if (fd < 0) {
        return faces;
    }
    const std::string heldName = "/proc/self/fd/" + std::to_string(fd);
    long count = 1;
    for (long index = 0; index < count; ++index) {
        auto face = std::make_shared<CFontFace>();
        {
            std::lock_guard guard(ft.lock);
            if (FT_New_Face(ft.library, heldName.c_str(), index, &face->face) != 0) {
                face->face = nullptr;
                break;
            }
        }
        if (index == 0) {
            count = face->face->num_faces;
        }
        // Bitmap-only faces have no outlines to give.
        if (!FT_IS_SCALABLE(face->face)) {
            continue;
        }
        ReadLineMetrics(*face);
        face->bold = (face->face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        face->italic = (face->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        faces.push_back(std::move(face));
    }
    ::close(fd); // each face holds a stream of its own
    return faces;
}
