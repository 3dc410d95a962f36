/*
 * Answers the family name of a font file's first face, zero-terminated UTF-16, into the caller's
 * buffer. The request is checked first, then the file is opened through FreeType and its naming
 * table searched, and last the size is compared. A file that cannot be read and a face without a
 * name both arrive as an empty string, which becomes FALSE.
 */
#include "FontResourceInfo.h"

#include "CString.h"
#include "FileFind.h"
#include "SafeFile.h"

#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <cstring>

namespace {

// The family name (name id 1) from the Windows Unicode entries, US English first,
// as Windows reads it; FreeType's own family name otherwise.
CString FamilyName(FT_Face face) {
    CString best;
    bool english = false;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_FONT_FAMILY ||
            name.platform_id != TT_PLATFORM_MICROSOFT ||
            (name.encoding_id != TT_MS_ID_UNICODE_CS && name.encoding_id != TT_MS_ID_SYMBOL_CS)) {
            continue;
        }
        const bool isEnglish = name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES;
        // The first non-empty name stays until a US English one replaces it, and that one is
        // final: German, English, French gives the English name.
        if (!best.IsEmpty() && (english || !isEnglish)) {
            continue;
        }
        std::u16string text;
        // Names are stored big-endian, so bytes 00 41 become 0x0041, "A"; an odd last byte is
        // dropped.
        for (FT_UInt b = 0; b + 1 < name.string_len; b += 2) {
            text.push_back(static_cast<char16_t>((name.string[b] << 8) | name.string[b + 1]));
        }
        if (!text.empty()) {
            best = CString(std::move(text));
            english = isEnglish;
        }
    }
    if (best.IsEmpty() && face->family_name) {
        best = CString::FromUtf8(face->family_name);
    }
    return best;
}

CString ReadFamilyName(LPCWSTR fileName) {
    // A library of its own for each call, so no lock is shared with other FreeType users.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return CString();
    }
    CString result;
    FT_Face face = nullptr;
    // Only a regular file, held open while FreeType reads it: a FIFO would block it.
    std::string error;
    const int fd = OpenRegularFile(FileSystemPath(CString(fileName)), error);
    if (fd >= 0 && FT_New_Face(library, ("/proc/self/fd/" + std::to_string(fd)).c_str(), 0, &face) == 0) {
        result = FamilyName(face);
        FT_Done_Face(face);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    FT_Done_FreeType(library);
    return result;
}

} // namespace

BOOL GetFontResourceInfoW(LPCWSTR fileName, DWORD* bufferSize, void* buffer, DWORD queryType) {
    if (!fileName || !bufferSize || queryType != FontResourceInfoDescription) {
        return FALSE;
    }
    const CString name = ReadFamilyName(fileName);
    if (name.IsEmpty()) {
        return FALSE;
    }
    // Counted in bytes with the terminator: "Arial" needs (5 + 1) * 2 = 12. A null buffer asks for
    // this size and still gets FALSE.
    const DWORD needed = static_cast<DWORD>((name.GetLength() + 1) * sizeof(char16_t));
    if (!buffer || *bufferSize < needed) {
        *bufferSize = needed;
        return FALSE;
    }
    std::memcpy(buffer, name.GetString(), needed);
    *bufferSize = needed;
    return TRUE;
}
