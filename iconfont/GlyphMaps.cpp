// Glyph maps, glyph look-ups, family names and font files of icon fonts.

#include "iconfont/GlyphMaps.h"
#include "TextFields.h"
#include "iconfont/IconFontLists.h"
#include "iconfont/IconFonts.h"
#include "iconfont/IconTables.h"
#include "iconfont/XmlDocument.h"

#include "Exceptions.h"
#include "FileFind.h"
#include "FontResourceInfo.h"

#include <cstdint>
#include <string_view>

namespace {

// The first member is only compared, so a view will do; the second is handed to CString as a plain
// pointer and must end with a zero.
struct CFamilyRow {
    std::u16string_view iconFont;
    const char16_t* family;
};

constexpr CFamilyRow FamilyTable[] = {
    {u"Font Awesome", u"FontAwesome"},
    {u"Material Icons", u"Material Icons"},
    {u"Drip Icons", u"dripicons-v2"},
    {u"Elusive Icons", u"elusiveicons"},
    {u"Feather", u"feathericon"},
    {u"Font Awesome 5 Brands", u"Font Awesome 5 Brands"},
    {u"Font Awesome 5 Regular", u"Font Awesome 5 Free"},
    {u"Font Awesome 5 Solid", u"Font Awesome 5 Free Solid"},
    {u"Foundation Icons", u"fontcustom"},
    {u"Glyphicons Halflings", u"GLYPHICONS Halflings"},
    {u"Ionicons", u"Ionicons"},
    {u"Linea Arrows", u"linea-arrows-10"},
    {u"Linea Basic", u"linea-basic-10"},
    {u"Linea Basic Elaboration", u"linea-basic-elaboration-10"},
    {u"Linea Ecommerce", u"linea-ecommerce-10"},
    {u"Linea Music", u"linea-music-10"},
    {u"Linea Software", u"linea-software-10"},
    {u"Linea Weather", u"linea-weather-10"},
    {u"Linearicons Free", u"Linearicons-Free"},
    {u"LineAwesome", u"LineAwesome"},
    {u"Open Iconic", u"Icons iconic"},
};
// Adding or removing a row means changing this count too, or the build stops.
static_assert(sizeof(FamilyTable) / sizeof(FamilyTable[0]) == 21);

bool IsBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The -1 for anything but a hex digit is what ends the digit loop in ReadHex.
int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// wcstol(text, nullptr, 16) with a 32-bit long, saturating on overflow as wcstol does.
int32_t ReadHex(std::u16string_view s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    // "0x" counts as a prefix only when a digit follows; otherwise the "0" is the number.
    if (i + 2 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X') &&
        HexValue(s[i + 2]) >= 0) {
        i += 2;
    }
    uint64_t magnitude = 0;
    bool overflow = false;
    for (; i < s.size() && HexValue(s[i]) >= 0; ++i) {
        magnitude = magnitude * 16 + static_cast<uint64_t>(HexValue(s[i]));
        // Clamping at each step keeps the 64-bit value from wrapping, however many digits follow:
        // the next digit multiplies the limit by 16 and is clamped again.
        if (magnitude > 0x80000000ull) {
            overflow = true;
            magnitude = 0x80000000ull;
        }
    }
    if (negative) {
        // A magnitude of 0x80000000 does not fit in an int32_t, so the smallest value is returned
        // directly instead of by negating.
        return magnitude >= 0x80000000ull ? INT32_MIN : -static_cast<int32_t>(magnitude);
    }
    return (overflow || magnitude > 0x7FFFFFFFull) ? INT32_MAX : static_cast<int32_t>(magnitude);
}

// The path of the first match that is not a folder, or empty text.
CString FirstFile(CFileFind& finder, BOOL found) {
    while (found) {
        // FindNextFile has to run before the finder can be asked about a match. It returns FALSE
        // on the last match while that match is still readable, so the result is tested only after
        // the file has been looked at.
        found = finder.FindNextFile();
        if (!finder.IsDirectory()) {
            return finder.GetFilePath();
        }
    }
    return CString();
}

// Adds the lines of the font's own map file, preferring *.json over *.ijmap. The folder and the
// name are joined directly, so the folder must bring its own trailing separator. Loading finishes
// before the first Add, so a missing or unusable file leaves the list as it was.
void AppendMapFileLines(const CString& folder, const CString& name, CStringArray& map) {
    CFileFind finder;
    BOOL found = finder.FindFile(folder + name + u"\\*.json");
    if (!found) {
        found = finder.FindFile(folder + name + u"\\*.ijmap");
    }
    const CString path = FirstFile(finder, found);
    if (path.IsEmpty()) {
        return;
    }
    CXmlDocument document;
    try {
        if (document.LoadJsonFile(path) != CXmlDocument::JsonOk) {
            return;
        }
    } catch (const CInvalidArgException&) {
        // A member without a value: the file is unusable, like one that does not parse.
        return;
    }
    for (CXmlElement* child = document.GetFirstChild(&document.root); child;
         child = document.GetNextChild(&document.root)) {
        if (child->name.CompareNoCase(u"icons") != 0) {
            continue;
        }
        for (CXmlElement* glyph = document.GetFirstChild(child); glyph;
             glyph = document.GetNextChild(child)) {
            for (CXmlElement* entry = document.GetFirstChild(glyph); entry;
                 entry = document.GetNextChild(glyph)) {
                // The value comes first and the element's name second, to match the name|code
                // order that IconFontGlyph reads. A glyph "e900" holding an entry with the value
                // "home" gives "home|e900", and a glyph with two entries gives two lines.
                map.Add(entry->GetDecodedValue() + u"|" + glyph->name);
            }
        }
    }
}

} // namespace

CString GlyphFromCode(const CString& code) {
    // Tested before the hexadecimal reading, so "5" is the character "5" and not U+0005. The
    // built-in tables pad their codes to at least four digits and so never end here.
    if (code.GetLength() == 1) {
        return code;
    }
    // "f0c9" gives U+F0C9, while "1f600" keeps only its low 16 bits and gives U+F600.
    const auto unit = static_cast<char16_t>(static_cast<uint32_t>(ReadHex(code.Str())) & 0xFFFF);
    return unit == 0 ? CString() : CString(unit);
}

// Appends "name|code" lines to the list. The first two names must match in case, the Glyphicons
// one need not, and any other name is looked for on disk.
void IconFontMap(const CIconFontLibrary& library, LPCWSTR iconFontName, CStringArray& map) {
    const CString name(iconFontName ? iconFontName : u"");
    CString line;
    // The built-in tables are sized once: a growing list would for a while live twice.
    auto room = [&map](size_t count) { map.SetSize(map.GetSize(), static_cast<INT_PTR>(count)); };
    if (name == u"Font Awesome") {
        room(std::size(FontAwesomeIconTable));
        for (const CIconTableRow& row : FontAwesomeIconTable) {
            line.Format(u"%s|%04x", row.name, row.codePoint);
            map.Add(line);
        }
    } else if (name == u"Material Icons") {
        room(std::size(MaterialIconTable));
        for (const CIconTableRow& row : MaterialIconTable) {
            line.Format(u"%s|%04x", row.name, row.codePoint);
            map.Add(line);
        }
    } else if (name.CompareNoCase(u"glyphicons halflings") == 0) {
        // These glyphs have no names, so the code serves as both fields: 0xE001 becomes
        // "e001|e001" and is looked up by its code.
        for (WORD code : GlyphiconsCodePoints) {
            line.Format(u"%04x|%04x", code, code);
            map.Add(line);
        }
    } else {
        AppendMapFileLines(library.iconFontFolder, name, map);
    }
    // The test is on the caller's whole list, so lines that were there before the call also keep
    // the fallback out. Each fallback character is its own name and code, which GlyphFromCode
    // returns unchanged.
    if (map.IsEmpty()) {
        for (int i = 0; i < FallbackCharacterCount; ++i) {
            line.Format(u"%c|%c", FallbackCharacters[i], FallbackCharacters[i]);
            map.Add(line);
        }
    }
}

// Looks in the cache, then builds the whole map and takes the first line whose name matches
// without regard to case. The cache key does keep case, so "Home" and "home" are stored
// separately.
CString IconFontGlyph(const CIconFontLibrary& library, CMapStringToString& glyphCache, LPCWSTR iconFontName,
                      LPCWSTR glyphName) {
    const CString family(iconFontName ? iconFontName : u"");
    const CString name(glyphName ? glyphName : u"");
    const CString key = family + u"|" + name;
    // The cache is small and walked in order.
    for (POSITION pos = glyphCache.GetStartPosition(); pos;) {
        CString cachedKey, cachedGlyph;
        glyphCache.GetNextAssoc(pos, cachedKey, cachedGlyph);
        if (cachedKey == key) {
            return cachedGlyph;
        }
    }
    CStringArray map;
    IconFontMap(library, family, map);
    for (const CString& line : map) {
        if (ExtractField(line, 0, u'|').CompareNoCase(name) == 0) {
            const CString glyph = GlyphFromCode(ExtractField(line, 1, u'|'));
            glyphCache.SetAt(key, glyph);
            return glyph;
        }
    }
    // A name that was not found is not cached, so asking for it again builds the map again.
    return CString();
}

// Tries the fixed table first, by exact name, then the description inside the font's .ttf file,
// and at last returns the given name itself, so an unknown font still yields its own name.
CString IconFamilyName(const CIconFontLibrary& library, LPCWSTR iconFontName) {
    const CString name(iconFontName ? iconFontName : u"");
    for (const CFamilyRow& row : FamilyTable) {
        if (row.iconFont == name.Str()) {
            return CString(row.family);
        }
    }
    const CString file = IconFontFileName(library, name);
    if (!file.IsEmpty()) {
        char16_t description[64] = {};
        // The size is in bytes, 128 for the 64 characters, not a count of characters.
        DWORD size = sizeof description;
        if (GetFontResourceInfoW(file, &size, description, FontResourceInfoDescription) &&
            description[0] != 0) {
            // Ends the text within the buffer even if the description filled all 64 characters;
            // CString reads up to the zero.
            description[63] = 0;
            return CString(description);
        }
    }
    return name;
}

// Gives the full path of the first .ttf file in the font's folder, or empty text when there is
// none, which IconFamilyName takes as a sign to skip the description.
CString IconFontFileName(const CIconFontLibrary& library, LPCWSTR iconFontName) {
    CFileFind finder;
    const CString pattern = library.iconFontFolder + CString(iconFontName ? iconFontName : u"") + u"\\*.ttf";
    return FirstFile(finder, finder.FindFile(pattern));
}

// Only puts the path together and does not look whether the file exists; this folder, too, must
// end with a separator.
CString FontAwesomeFileName(const CIconFontLibrary& library) {
    return library.fontAwesomeFolder + u"fontawesome-webfont.ttf";
}
