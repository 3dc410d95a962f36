// Private font collections, font families and fonts over FreeType faces.

#include "CString.h"
#include "GdiPlusObjects.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <new>

namespace {

// Groups FreeType faces into font families by case-insensitive name and hands out families and
// fonts as heap objects that the caller deletes, the shared generic family aside. Faces come
// either from files added to a private collection, through CachedFontFaces, or from the installed
// file that fontconfig picks, through OpenFontFaces; AddFaces sorts both into families. Copies of
// a family share its faces through shared pointers, so they stay usable after the collection they
// came from is deleted. A collection also remembers its files, which lets
// PrivateFontCollectionIsCurrent tell whether the cache still serves the same faces.
std::string FileSystemPath(const WCHAR* fileName) {
    std::string path = CString(fileName).ToUtf8();
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool SameNameIgnoringCase(const std::u16string& a, const std::u16string& b) {
    return CString(a).CompareNoCase(b.c_str()) == 0;
}

// Adds the faces to the family of their name, creating it after the others.
void AddFaces(std::vector<GpFontFamily>& families, const std::vector<std::shared_ptr<CFontFace>>& faces) {
    for (const auto& face : faces) {
        // FreeType may leave family_name null; such faces gather in one family with an empty name.
        std::u16string name = CString::FromUtf8(face->face->family_name ? face->face->family_name : "").Str();
        auto family = std::find_if(families.begin(), families.end(),
                                   [&](const GpFontFamily& f) { return SameNameIgnoringCase(f.name, name); });
        if (family == families.end()) {
            families.push_back(GpFontFamily{name, {}, false});
            // push_back may have moved the vector's storage, so the iterator is taken afresh.
            family = families.end() - 1;
        }
        family->faces.push_back(face);
    }
}

// File of the installed font that fontconfig picks for the pattern, when its family is
// the one asked for (exactName) or any family at all.
std::string InstalledFontFile(const std::string& family, bool exactName) {
    std::string file;
    // Built by hand: name parsing would read "linea-music-10" as a family and a size.
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) {
        return file;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Both substitutions have to run before FcFontMatch, which expects a pattern completed by the
    // configuration and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* path = nullptr;
        FcChar8* name = nullptr;
        // fontconfig answers with the nearest font even when the family is not installed, so an
        // exact request has to compare the name of the match with the one asked for.
        bool nameOk =
            !exactName ||
            (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch &&
             CString::FromUtf8(reinterpret_cast<char*>(name)).CompareNoCase(CString::FromUtf8(family)) == 0);
        if (nameOk && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            // The string belongs to match, so it is copied before match is destroyed.
            file = reinterpret_cast<char*>(path);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

} // namespace

// Weight counts 2 and slant 1, so a matching weight beats a matching slant. Asked for bold italic
// among regular (0), italic (1) and bold (2), it returns bold. On equal scores the earlier face
// stays, so adding a file twice does not change the choice.
const CFontFace* GpFontFamily::FaceForStyle(INT style) const {
    bool bold = (style & Gdiplus::FontStyleBold) != 0;
    bool italic = (style & Gdiplus::FontStyleItalic) != 0;
    const CFontFace* best = nullptr;
    // Below the lowest score, so that a face matching neither flag (0) is still chosen over none.
    int bestScore = -1;
    for (const auto& face : faces) {
        int score = (face->bold == bold ? 2 : 0) + (face->italic == italic ? 1 : 0);
        if (score > bestScore) {
            best = face.get();
            bestScore = score;
        }
    }
    return best;
}

GpStatus GdipNewPrivateFontCollection(GpFontCollection** collection) {
    if (!collection) {
        return Gdiplus::InvalidParameter;
    }
    *collection = new (std::nothrow) GpFontCollection;
    return *collection ? Gdiplus::Ok : Gdiplus::OutOfMemory;
}

GpStatus GdipDeletePrivateFontCollection(GpFontCollection** collection) {
    if (!collection) {
        return Gdiplus::InvalidParameter;
    }
    // Deleting a null collection does nothing, and the handle is nulled afterwards, so a second
    // call with the same variable is harmless.
    delete *collection;
    *collection = nullptr;
    return Gdiplus::Ok;
}

GpStatus GdipPrivateAddFontFile(GpFontCollection* collection, const WCHAR* fileName) {
    if (!collection || !fileName) {
        return Gdiplus::InvalidParameter;
    }
    std::string path = FileSystemPath(fileName);
    auto faces = CachedFontFaces(path);
    if (faces.empty()) {
        // A missing file and a file that holds no usable font read alike.
        return Gdiplus::FileNotFound;
    }
    AddFaces(collection->families, faces);
    // The raw pointer does not own the face. The families filled just above hold it for the life
    // of the collection, so its address cannot pass to another face and mislead the later
    // comparison.
    collection->files.emplace_back(std::move(path), faces.front().get());
    return Gdiplus::Ok;
}

// True when the cache still serves each added file with the same first face. One changed file is
// enough for FALSE, and so is a collection without files.
BOOL PrivateFontCollectionIsCurrent(GpFontCollection* collection) {
    if (!collection || collection->files.empty()) {
        return FALSE;
    }
    for (const auto& [path, first] : collection->files) {
        if (!CachedFontFacesCurrent(path, first)) {
            return FALSE;
        }
    }
    return TRUE;
}

GpStatus GdipGetFontCollectionFamilyCount(GpFontCollection* collection, INT* count) {
    if (!collection || !count) {
        return Gdiplus::InvalidParameter;
    }
    *count = static_cast<INT>(collection->families.size());
    return Gdiplus::Ok;
}

GpStatus GdipGetFontCollectionFamilyList(GpFontCollection* collection, INT sought, GpFontFamily* families[],
                                         INT* found) {
    if (!collection || !families || !found || sought < 0) {
        return Gdiplus::InvalidParameter;
    }
    // With 5 sought and 3 families, 3 slots are filled, found becomes 3 and the last two slots
    // stay untouched.
    INT n = std::min(sought, static_cast<INT>(collection->families.size()));
    for (INT i = 0; i < n; ++i) {
        // Each entry is a copy the caller releases with GdipDeleteFontFamily.
        families[i] = new (std::nothrow) GpFontFamily(collection->families[static_cast<size_t>(i)]);
        if (!families[i]) {
            // Copies already made are taken back, so on failure the caller has nothing to release.
            for (INT j = 0; j < i; ++j) {
                delete families[j];
                families[j] = nullptr;
            }
            return Gdiplus::OutOfMemory;
        }
    }
    *found = n;
    return Gdiplus::Ok;
}

GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* collection,
                                      GpFontFamily** family) {
    if (!name || !family) {
        return Gdiplus::InvalidParameter;
    }
    std::u16string wanted(name);
    // A given collection is searched alone: a name it lacks is not looked up among the installed
    // fonts.
    if (collection) {
        for (const auto& f : collection->families) {
            if (SameNameIgnoringCase(f.name, wanted)) {
                *family = new (std::nothrow) GpFontFamily(f);
                return *family ? Gdiplus::Ok : Gdiplus::OutOfMemory;
            }
        }
        return Gdiplus::FontFamilyNotFound;
    }
    std::string file = InstalledFontFile(CString(name).ToUtf8(), true);
    std::vector<GpFontFamily> installed;
    if (!file.empty()) {
        AddFaces(installed, OpenFontFaces(file));
    }
    // A font file can hold several families, so the wanted one is picked by name from those
    // AddFaces made.
    for (auto& f : installed) {
        if (SameNameIgnoringCase(f.name, wanted)) {
            *family = new (std::nothrow) GpFontFamily(std::move(f));
            return *family ? Gdiplus::Ok : Gdiplus::OutOfMemory;
        }
    }
    return Gdiplus::FontFamilyNotFound;
}

GpStatus GdipGetGenericFontFamilySansSerif(GpFontFamily** family) {
    if (!family) {
        return Gdiplus::InvalidParameter;
    }
    // Looked up once, on the first call, and kept for the life of the process. A failed lookup is
    // kept as well, so later calls go on returning FontFamilyNotFound.
    static GpFontFamily* sansSerif = [] {
        std::vector<GpFontFamily> found;
        // The name is an alias that fontconfig resolves to a real family, so an exact comparison
        // would reject the match.
        std::string file = InstalledFontFile("sans-serif", false);
        if (!file.empty()) {
            AddFaces(found, OpenFontFaces(file));
        }
        if (found.empty()) {
            return static_cast<GpFontFamily*>(nullptr);
        }
        auto* f = new GpFontFamily(std::move(found.front()));
        // Callers all receive this one object; the flag makes GdipDeleteFontFamily leave it alive
        // for the others.
        f->shared = true;
        return f;
    }();
    if (!sansSerif) {
        return Gdiplus::FontFamilyNotFound;
    }
    *family = sansSerif;
    return Gdiplus::Ok;
}

GpStatus GdipDeleteFontFamily(GpFontFamily* family) {
    if (!family) {
        return Gdiplus::InvalidParameter;
    }
    if (!family->shared) {
        delete family;
    }
    return Gdiplus::Ok;
}

GpStatus GdipGetFamilyName(const GpFontFamily* family, WCHAR name[LF_FACESIZE], LANGID) {
    if (!family || !name) {
        return Gdiplus::InvalidParameter;
    }
    // Copies at most LF_FACESIZE - 1 characters and ends them with a null, so longer names are
    // cut. The language argument is ignored.
    lstrcpynW(name, family->name.c_str(), LF_FACESIZE);
    return Gdiplus::Ok;
}

GpStatus GdipCreateFont(const GpFontFamily* family, REAL emSize, INT style, GpUnit unit, GpFont** font) {
    // Written as !(emSize > 0) so that NaN is refused along with zero and negative sizes.
    if (!family || !font || !(emSize > 0) || unit == Gdiplus::UnitDisplay || unit < Gdiplus::UnitWorld ||
        unit > Gdiplus::UnitMillimeter) {
        return Gdiplus::InvalidParameter;
    }
    // Any style is accepted; the outline comes from the family's closest face, and
    // bold or italic that the family lacks is not simulated as GDI+ would.
    auto* f = new (std::nothrow) GpFont;
    if (!f) {
        return Gdiplus::OutOfMemory;
    }
    // The font keeps its own copy, so the caller may delete the family while the font is in use.
    f->family = *family;
    // The copy may come from the generic family, but it belongs to this font and goes with it.
    f->family.shared = false;
    f->emSize = emSize;
    f->style = style;
    f->unit = unit;
    *font = f;
    return Gdiplus::Ok;
}

GpStatus GdipDeleteFont(GpFont* font) {
    if (!font) {
        return Gdiplus::InvalidParameter;
    }
    delete font;
    return Gdiplus::Ok;
}

GpStatus GdipGetFontSize(GpFont* font, REAL* size) {
    if (!font || !size) {
        return Gdiplus::InvalidParameter;
    }
    *size = font->emSize;
    return Gdiplus::Ok;
}

GpStatus GdipGetFontStyle(GpFont* font, INT* style) {
    if (!font || !style) {
        return Gdiplus::InvalidParameter;
    }
    *style = font->style;
    return Gdiplus::Ok;
}
