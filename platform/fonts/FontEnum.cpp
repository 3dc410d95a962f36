/*
 * Gathers the fonts fontconfig knows into families and reports each to a GDI-style callback. A
 * first pass folds every face into one record per family name. The fontconfig objects are then
 * released, and a second pass turns each record into a LOGFONTW and calls back. The result is 0
 * when there is no callback, fontconfig fails to start or the callback stops the run, 1 when no
 * family matches, and otherwise the callback's last answer.
 */
#include "FontEnum.h"
#include "CString.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Face {
    bool trueType = false;
    bool symbol = false;
};

} // namespace

int EnumFontFamiliesExW(HDC, const LOGFONTW* filter, FONTENUMPROCW callback, LPARAM data, DWORD) {
    if (!callback || !FcInit()) {
        return 0;
    }
    const std::string wanted =
        filter && filter->lfFaceName[0] ? CString(filter->lfFaceName).ToUtf8() : std::string();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_SYMBOL, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    // One entry per family; a family counts as TrueType when any of its faces is.
    std::map<std::string, Face> families;
    // The map sorts by name, so this keeps the order in which fontconfig first gave each family.
    std::vector<std::string> order;
    // A face may carry several family names ("DejaVu Sans" and "DejaVu Sans Condensed"): each
    // is a family of its own in the list.
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* format = nullptr;
        FcBool symbol = FcFalse;
        const bool trueType = FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch &&
                              format && std::string(reinterpret_cast<const char*>(format)) == "TrueType";
        FcPatternGetBool(set->fonts[i], FC_SYMBOL, 0, &symbol);
        FcChar8* family = nullptr;
        for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
            if (!family) {
                continue;
            }
            const std::string name(reinterpret_cast<const char*>(family));
            if (!wanted.empty() && name != wanted) {
                continue;
            }
            auto [it, added] = families.try_emplace(name);
            if (added) {
                order.push_back(name);
            }
            // The first TrueType face decides the symbol flag, even over an earlier face of
            // another format: a Type 1 symbol face followed by a plain TrueType one ends as
            // TrueType, not symbol. Later faces change nothing.
            if (trueType && !it->second.trueType) {
                it->second.trueType = true;
                it->second.symbol = symbol == FcTrue;
            } else if (added) {
                it->second.symbol = symbol == FcTrue;
            }
        }
    }
    // The strings fontconfig returned belong to this set; the names were copied above, so it can
    // go before the callbacks run.
    if (set) {
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);

    int result = 1;
    for (const std::string& name : order) {
        const Face& face = families[name];
        LOGFONTW lf{};
        const CString wide = CString::FromUtf8(name);
        // Cuts a longer name to LF_FACESIZE - 1 characters and a terminating zero.
        lstrcpynW(lf.lfFaceName, wide.GetString(), LF_FACESIZE);
        lf.lfCharSet = face.symbol ? SYMBOL_CHARSET : ANSI_CHARSET;
        lf.lfWeight = 400;
        lf.lfOutPrecision = face.trueType ? 3 : 0; // OUT_STROKE_PRECIS, as GDI reports outline fonts
        NEWTEXTMETRICEXW metrics;
        result = callback(&lf, &metrics, face.trueType ? TRUETYPE_FONTTYPE : 0, data);
        if (result == 0) {
            break;
        }
    }
    return result;
}
