#pragma once
// Windows base types as the module's code expects them, with Linux meanings.
// Wide text is UTF-16 (char16_t) everywhere so archives and "low 16 bits" rules match Windows.

#include <cstddef>
#include <cstdint>

#if defined(__GNUC__)
#define LUMIFROST_API __attribute__((visibility("default")))
#else
#define LUMIFROST_API
#endif

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using BOOL = int;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using COLORREF = DWORD;

using WCHAR = char16_t;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;
using LPTSTR = LPWSTR;
using LPCTSTR = LPCWSTR;
using LPSTR = char*;
using LPCSTR = const char*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }

// Integer resource names: a pointer whose value fits in 16 bits.
inline LPCWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<UINT_PTR>(id)); }
#define MAKEINTRESOURCE MAKEINTRESOURCEW
inline bool IS_INTRESOURCE(LPCWSTR p) { return (reinterpret_cast<UINT_PTR>(p) >> 16) == 0; }

constexpr int LF_FACESIZE = 32;

// The logical-font record: 92 bytes, as on Windows.
struct LOGFONTW {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    WCHAR lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW must match the Windows layout");

// Opaque handles. Each kind is a distinct pointer type; every GDI object
// derives from CGdiObjectData so that HGDIOBJ accepts all of them.
struct CGdiObjectData;
struct CBitmapData;
struct CPenData;
struct CBrushData;
struct CFontData;
struct CRegionData;
class CDeviceContext;
struct CWindowData;
struct CModuleData;

using HGDIOBJ = CGdiObjectData*;
using HBITMAP = CBitmapData*;
using HPEN = CPenData*;
using HBRUSH = CBrushData*;
using HFONT = CFontData*;
using HRGN = CRegionData*;
using HDC = CDeviceContext*;
using HWND = CWindowData*;
using HINSTANCE = CModuleData*;
using HMODULE = HINSTANCE;

struct __POSITION;
using POSITION = __POSITION*;
