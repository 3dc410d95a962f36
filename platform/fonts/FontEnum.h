#pragma once
// Font enumeration over fontconfig: one font per typeface (the family name
// fontconfig gives first), TrueType when its outlines are TrueType
// (FC_FONTFORMAT "TrueType"), SYMBOL_CHARSET when fontconfig marks it a
// symbol font.

#include "Types.h"

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;

constexpr DWORD RASTER_FONTTYPE = 0x0001;
constexpr DWORD DEVICE_FONTTYPE = 0x0002;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

struct ENUMLOGFONTEXW {
    LOGFONTW elfLogFont{};
    WCHAR elfFullName[64] = {};
    WCHAR elfStyle[32] = {};
    WCHAR elfScript[32] = {};
};

struct NEWTEXTMETRICEXW {
    LONG tmHeight = 0;
};

// Return 0 to stop the enumeration.
using FONTENUMPROCW = int (*)(const LOGFONTW* font, const void* metrics, DWORD fontType, LPARAM data);

// With an empty face name, one call per typeface; with a face name, that face's fonts only.
LUMIFROST_API int EnumFontFamiliesExW(HDC dc, const LOGFONTW* filter, FONTENUMPROCW callback, LPARAM data,
                                      DWORD flags);
