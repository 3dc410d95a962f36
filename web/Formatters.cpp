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

CString FormatInt(int value) {
    CString s;
    s.Format(u"%d", value);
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

COLORREF BlendColors(COLORREF first, COLORREF second, int weight) {
    int w = std::clamp(weight, 0, 255);
    auto mix = [w](int a, int b) { return (a * w + b * (255 - w)) / 255; };
    return RGB(mix(GetRValue(first), GetRValue(second)), mix(GetGValue(first), GetGValue(second)),
               mix(GetBValue(first), GetBValue(second)));
}

CString ExtractField(const CString& text, int index, char16_t separator) {
    if (index < 0) {
        return CString();
    }
    const std::u16string& s = text.Str();
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        size_t pos = s.find(separator, start);
        if (pos == std::u16string::npos) {
            return CString();
        }
        start = pos + 1;
    }
    size_t end = s.find(separator, start);
    return CString(s.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
}

int ParseLeadingInt(const CString& text) {
    const std::u16string& s = text.Str();
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        value = std::min(value * 10 + (s[i] - u'0'), 1LL << 32);
    }
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}
