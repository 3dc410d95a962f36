// FreeType faces opened from font files: the one library of the process and the faces it gives.

#include "GdiPlusObjects.h"
#include "SafeFile.h"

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
