#include "web/Formatters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

CString FormatColorHex(COLORREF color) {
    CString s;
    s.Format(u"#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    return s;
}

CString FormatColorRgba(COLORREF color, int alpha) {
    CString s;
    // The quotient is taken in single precision before printing, as the stylesheet always did.
    float a = static_cast<float>(alpha) / 255.0f;
    s.Format(u"rgba(%d,%d,%d,%0.2f)", GetRValue(color), GetGValue(color), GetBValue(color), a);
    return s;
}

CString PointSizeToPixels(int points) {
    struct Row {
        int upTo;
        const char16_t* pixels;
    };
    static constexpr Row kTable[] = {
        {6, u"8"},   {7, u"9.3"}, {8, u"11"},  {9, u"12"},  {10, u"13"}, {11, u"15"},
        {12, u"16"}, {14, u"19"}, {16, u"21"}, {18, u"24"}, {20, u"27"}, {22, u"29"},
        {24, u"32"}, {26, u"35"}, {28, u"37"}, {36, u"48"}, {48, u"64"}, {72, u"96"},
    };
    for (const Row& row : kTable) {
        if (points <= row.upTo) {
            return CString(row.pixels);
        }
    }
    // Beyond the table: 96/72 pixels per point, rounded to the nearest pixel.
    long long px = (static_cast<long long>(points) * 96 + 36) / 72;
    CString s;
    s.Format(u"%lld", px);
    return s;
}
