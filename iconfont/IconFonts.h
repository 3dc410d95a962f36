#pragma once
// Glyph maps, glyph look-ups, family names, font files and glyph outlines of icon fonts.

#include "CString.h"
#include "Collections.h"

// The host's icon-font folders: every font in a sub-folder of its own name, and the folder
// of the Font Awesome font file.
struct CIconFontLibrary {
    const CString& iconFontFolder;
    const CString& fontAwesomeFolder;
};

// Appends "name|code" lines of the font's glyphs (the fallback characters when none).
void IconFontMap(const CIconFontLibrary& library, LPCWSTR iconFontName, CStringArray& map);
// The glyph of a name (case-insensitive), remembered in the cache; empty when unknown.
CString IconFontGlyph(const CIconFontLibrary& library, CMapStringToString& glyphCache, LPCWSTR iconFontName,
                      LPCWSTR glyphName);
CString IconFamilyName(const CIconFontLibrary& library, LPCWSTR iconFontName);
CString IconFontFileName(const CIconFontLibrary& library, LPCWSTR iconFontName);
CString FontAwesomeFileName(const CIconFontLibrary& library);
// The outline of one glyph of the family as SVG path data for a 1024 x 1024 view box.
CString IconSvg(const CIconFontLibrary& library, const CString& iconFontFamily, LPCWSTR glyphName);
