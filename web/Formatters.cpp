/*
 * Writes numbers and colours as text by appending to a caller's string; the Format functions wrap
 * the Append ones around a new string. The exception is PointSizeToPixels, which reads common
 * sizes from a table and calculates the rest.
 */
#include "web/Formatters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {
void AppendHexByte(std::u16string& out, unsigned value) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    out += kDigits[(value >> 4) & 15];
    out += kDigits[value & 15];
}

void AppendAscii(std::u16string& out, const char* text) {
    for (; *text; ++text) {
        out += static_cast<char16_t>(*text);
    }
}

// alpha / 255 in single precision, printed with two decimals ("%0.2f"); the usual 0..255
// worked out once.
void PrintAlpha(int value, char (&text)[48]) {
    std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(static_cast<float>(value) / 255.0f));
}

void AppendAlpha(std::u16string& out, int alpha) {
    struct Table {
        char text[256][48];
        Table() {
            for (int a = 0; a < 256; ++a) {
                PrintAlpha(a, text[a]);
            }
        }
    };
    // Filled on the first call and only read afterwards. Alpha 255 gives "1.00" and 128 gives
    // "0.50".
    static const Table table;
    if (alpha >= 0 && alpha < 256) {
        AppendAscii(out, table.text[alpha]);
        return;
    }
    // An alpha outside 0 to 255 is not clamped but printed as its own quotient.
    char text[48];
    PrintAlpha(alpha, text);
    AppendAscii(out, text);
}
} // namespace

void AppendInt(std::u16string& out, long long value) {
    // Digits are produced from the last to the first, so the buffer fills from its end. A 64-bit
    // value needs at most 20 characters with its sign.
    char16_t digits[24];
    char16_t* p = digits + 24;
    // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose positive
    // counterpart does not fit a signed type.
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // The body runs at least once, so zero prints as "0".
    do {
        *--p = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *--p = u'-';
    }
    out.append(p, static_cast<size_t>(digits + 24 - p));
}

void AppendColorHex(std::u16string& out, COLORREF color) {
    out += u'#';
    // A COLORREF keeps red in its lowest byte, so the bytes are taken one by one to get the CSS
    // order: 0x0000FF becomes "#FF0000".
    AppendHexByte(out, GetRValue(color));
    AppendHexByte(out, GetGValue(color));
    AppendHexByte(out, GetBValue(color));
}

void AppendColorRgba(std::u16string& out, COLORREF color, int alpha) {
    out.append(u"rgba(", 5);
    AppendInt(out, GetRValue(color));
    out += u',';
    AppendInt(out, GetGValue(color));
    out += u',';
    AppendInt(out, GetBValue(color));
    out += u',';
    AppendAlpha(out, alpha);
    out += u')';
}

CString FormatColorHex(COLORREF color) {
    CString s;
    AppendColorHex(s.Str(), color);
    return s;
}

CString FormatColorRgba(COLORREF color, int alpha) {
    CString s;
    AppendColorRgba(s.Str(), color, alpha);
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
    // The first row that is large enough wins, so sizes between rows round up: 13 uses the row for
    // 14 and gives "19". Anything up to 6, zero and negatives included, gives "8".
    for (const Row& row : kTable) {
        if (points <= row.upTo) {
            return CString(row.pixels);
        }
    }
    // Beyond the table: 96/72 pixels per point, rounded to the nearest pixel.
    long long px = (static_cast<long long>(points) * 96 + 36) / 72;
    CString s;
    AppendInt(s.Str(), px);
    return s;
}
