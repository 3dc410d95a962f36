#include "iconfont/GlyphPath.h"

#include "PathRounding.h"
#include "TextFields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool IsFontAwesomeFamily(const CString& family) {
    const std::u16string_view text = family.Str();
    return text == u"Font Awesome" || text == u"FontAwesome";
}

bool IsMaterialIconsFamily(const CString& family) {
    return std::u16string_view(family.Str()) == u"Material Icons";
}

namespace {

struct CPathPoints {
    std::vector<GpPoint> points;
    std::vector<BYTE> types;
};

CPathPoints ReadPoints(GpPath* path) {
    CPathPoints read;
    INT count = 0;
    GdipGetPointCount(path, &count);
    if (count > 0) {
        read.points.resize(static_cast<size_t>(count));
        read.types.resize(static_cast<size_t>(count));
        GdipGetPathPointsI(path, read.points.data(), count);
        GdipGetPathTypes(path, read.types.data(), count);
    }
    return read;
}

// The digits of the numbers an outline in a 1024 box has, up to four characters each.
constexpr unsigned kTableSize = 2048;
struct CDigitTable {
    char16_t text[kTableSize][4]; // zeros after the digits
    uint8_t length[kTableSize];
};
constexpr CDigitTable kDigits = [] {
    CDigitTable table{};
    for (unsigned v = 0; v < kTableSize; ++v) {
        char16_t digits[4] = {};
        unsigned n = 0;
        for (unsigned rest = v;; rest /= 10) {
            digits[n++] = static_cast<char16_t>(u'0' + rest % 10);
            if (rest < 10) {
                break;
            }
        }
        for (unsigned i = 0; i < n; ++i) {
            table.text[v][i] = digits[n - 1 - i];
        }
        table.length[v] = static_cast<uint8_t>(n);
    }
    return table;
}();

// Path data is written into one buffer of the thread, as long as the longest data the
// points can give, and copied out once at the end.
class CPathDataWriter {
public:
    // At most 31 characters per point: " Z M", two numbers of 11, their space and ", ".
    explicit CPathDataWriter(INT count) {
        thread_local std::vector<char16_t> buffer;
        const size_t room = static_cast<size_t>(std::max(count, 0)) * 31 + 12;
        if (buffer.size() < room) {
            buffer.resize(room);
        }
        m_start = m_end = buffer.data();
    }

    void Char(char16_t c) { *m_end++ = c; }
    // A literal's characters, their count known when compiling.
    template <size_t N>
    void Chars(const char16_t (&s)[N]) {
        std::memcpy(m_end, s, (N - 1) * sizeof(char16_t));
        m_end += N - 1;
    }
    // Decimal as FormatInt writes it: a minus sign when negative, no padding.
    void Number(INT value) {
        if (static_cast<unsigned>(value) < kTableSize) [[likely]] {
            // The four characters are stored at once; the buffer has room for them past
            // its last number, and what follows a short number is written over.
            std::memcpy(m_end, kDigits.text[static_cast<unsigned>(value)], sizeof kDigits.text[0]);
            m_end += kDigits.length[static_cast<unsigned>(value)];
            return;
        }
        // Unsigned, so that the most negative value has its digits too.
        unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        if (value < 0) {
            *m_end++ = u'-';
        }
        char16_t digits[10];
        int n = 0;
        do {
            digits[n++] = static_cast<char16_t>(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (n > 0) {
            *m_end++ = digits[--n];
        }
    }
    void Point(const GpPoint& p) { Point(p, 0, 0); }
    // The point moved by the offset, which wraps as the moved coordinate fits in an INT.
    void Point(const GpPoint& p, unsigned dx, unsigned dy) {
        Number(static_cast<INT>(static_cast<unsigned>(p.X) + dx));
        Char(u' ');
        Number(static_cast<INT>(static_cast<unsigned>(p.Y) + dy));
    }
    void DropLast() { --m_end; }
    CString Take() { return CString(std::u16string(m_start, static_cast<size_t>(m_end - m_start))); }

private:
    char16_t* m_start = nullptr;
    char16_t* m_end = nullptr;
};

} // namespace

namespace {

// The glyph laid out in the caller's path and its points read as integers, unshifted.
bool LayOutGlyph(char32_t codePoint, GpFont* font, GpFontFamily* family, GpStringFormat* format,
                 GpPath* laidOut, std::vector<GpPoint>& points, std::vector<BYTE>& types) {
    WCHAR text[2];
    INT length = 1;
    if (codePoint > 0xFFFF) {
        text[0] = static_cast<WCHAR>(0xD800 + ((codePoint - 0x10000) >> 10));
        text[1] = static_cast<WCHAR>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        length = 2;
    } else {
        text[0] = static_cast<WCHAR>(codePoint);
    }

    INT style = Gdiplus::FontStyleRegular;
    REAL emSize = kGlyphEmSize;
    GdipGetFontStyle(font, &style);
    GdipGetFontSize(font, &emSize);

    GdipResetPath(laidOut);
    GpRectF layout{0, 0, kGlyphLayoutSize, kGlyphLayoutSize};
    GdipAddPathString(laidOut, text, length, family, style, emSize, &layout, format);
    GdipSetPathFillMode(laidOut, Gdiplus::FillModeWinding);
    INT count = 0;
    GdipGetPointCount(laidOut, &count);
    points.resize(static_cast<size_t>(std::max(count, 0)));
    types.resize(points.size());
    if (count <= 0) {
        return false;
    }
    GdipGetPathPointsI(laidOut, points.data(), count);
    GdipGetPathTypes(laidOut, types.data(), count);

    return true;
}

// Removes the layout offset, so that the outline starts at 0, 0.
void ShiftToOrigin(std::vector<GpPoint>& points) {
    INT mx = static_cast<INT>(kGlyphLayoutSize);
    INT my = static_cast<INT>(kGlyphLayoutSize);
    for (const GpPoint& p : points) {
        mx = std::min(mx, p.X);
        my = std::min(my, p.Y);
    }
    for (GpPoint& p : points) {
        p.X -= mx;
        p.Y -= my;
    }
}

} // namespace

bool ReadGlyphPoints(char32_t codePoint, GpFont* font, GpFontFamily* family, GpStringFormat* format,
                     GpPath* laidOut, std::vector<GpPoint>& points, std::vector<BYTE>& types) {
    if (!LayOutGlyph(codePoint, font, family, format, laidOut, points, types)) {
        return false;
    }
    ShiftToOrigin(points);
    return true;
}

GpPath* BuildGlyphPath(char32_t codePoint, GpFont* font, GpFontFamily* family, GpStringFormat* format) {
    GpPath* laidOut = nullptr;
    GdipCreatePath(Gdiplus::FillModeAlternate, &laidOut);
    std::vector<GpPoint> points;
    std::vector<BYTE> types;
    const bool any = ReadGlyphPoints(codePoint, font, family, format, laidOut, points, types);
    GdipDeletePath(laidOut);
    if (!any) {
        return nullptr;
    }
    GpPath* shifted = nullptr;
    GdipCreatePath2I(points.data(), types.data(), static_cast<INT>(points.size()), Gdiplus::FillModeWinding,
                     &shifted);
    return shifted;
}

GpPath* CenterGlyphPath(GpPath* path) {
    GpPath* centred = nullptr;
    if (GdipClonePath(path, &centred) != Gdiplus::Ok) {
        return nullptr;
    }
    GpRectF bounds;
    GdipGetPathWorldBounds(centred, &bounds, nullptr, nullptr);
    // Only the spare room is shared out; the bounds' own x and y are left as they are.
    if (bounds.Width < kGlyphBoxSize) {
        GpMatrix* matrix = nullptr;
        GdipCreateMatrix(&matrix);
        GdipTranslateMatrix(matrix, (kGlyphBoxSize - bounds.Width) * 0.5f,
                            (kGlyphBoxSize - bounds.Height) * 0.5f, Gdiplus::MatrixOrderPrepend);
        GdipTransformPath(centred, matrix);
        GdipDeleteMatrix(matrix);
    }
    return centred;
}

namespace {

// The float arithmetic of the path's bounds, the translated matrix and its transform,
// step by step, so that the rounded points are those of CenterGlyphPath.
void CenterFarPoints(GpPoint* points, INT count) {
    REAL left = static_cast<REAL>(points[0].X), top = static_cast<REAL>(points[0].Y);
    REAL right = left, bottom = top;
    for (INT i = 0; i < count; ++i) {
        const REAL x = static_cast<REAL>(points[i].X);
        const REAL y = static_cast<REAL>(points[i].Y);
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    const REAL width = right - left;
    const REAL height = bottom - top;
    if (!(width < kGlyphBoxSize)) {
        return;
    }
    REAL m[6] = {1, 0, 0, 1, 0, 0};
    const REAL offsetX = (kGlyphBoxSize - width) * 0.5f;
    const REAL offsetY = (kGlyphBoxSize - height) * 0.5f;
    m[4] += offsetX * m[0] + offsetY * m[2];
    m[5] += offsetX * m[1] + offsetY * m[3];
    for (INT i = 0; i < count; ++i) {
        const REAL x = static_cast<REAL>(points[i].X);
        const REAL y = static_cast<REAL>(points[i].Y);
        points[i] = {RoundPathCoordinate(x * m[0] + y * m[2] + m[4]),
                     RoundPathCoordinate(x * m[1] + y * m[3] + m[5])};
    }
}

} // namespace

void CenterGlyphPoints(GpPoint* points, INT count) {
    if (count <= 0) {
        return;
    }
    INT left = points[0].X, top = points[0].Y, right = left, bottom = top;
    for (INT i = 0; i < count; ++i) {
        left = std::min(left, points[i].X);
        top = std::min(top, points[i].Y);
        right = std::max(right, points[i].X);
        bottom = std::max(bottom, points[i].Y);
    }
    constexpr INT kExact = 1 << 22;
    if (left <= -kExact || top <= -kExact || right >= kExact || bottom >= kExact) {
        CenterFarPoints(points, count);
        return;
    }
    // Below 2^22 the float steps of CenterGlyphPath are exact: the bounds are whole, the
    // offset a multiple of one half, and a point plus the offset, rounded half up, is the
    // point plus the offset rounded half up.
    const REAL width = static_cast<REAL>(right - left);
    const REAL height = static_cast<REAL>(bottom - top);
    if (!(width < kGlyphBoxSize)) {
        return;
    }
    const INT dx = RoundPathCoordinate((kGlyphBoxSize - width) * 0.5f);
    const INT dy = RoundPathCoordinate((kGlyphBoxSize - height) * 0.5f);
    for (INT i = 0; i < count; ++i) {
        points[i].X += dx;
        points[i].Y += dy;
    }
}

namespace {

// The path data of the points moved by (dx, dy), as unsigned steps that wrap.
CString WriteMovedSvgPathData(const GpPoint* points, const BYTE* types, INT count, unsigned dx, unsigned dy) {
    CPathDataWriter data(count);
    bool figureOpen = false;
    for (INT i = 0; i < count; ++i) {
        if (i > 0) {
            data.Char(u' ');
        }
        switch (types[i] & 0xCF) {
        case 0x00:
            if (figureOpen) {
                data.Chars(u"Z ");
            }
            data.Char(u'M');
            data.Point(points[i], dx, dy);
            figureOpen = true;
            break;
        case 0x01:
            data.Char(u'L');
            data.Point(points[i], dx, dy);
            break;
        case 0x81:
            data.Char(u'L');
            data.Point(points[i], dx, dy);
            data.Chars(u"Z ");
            figureOpen = false;
            break;
        case 0x03:
        case 0x83:
            // A curve needs its two control points and its end point; a list that ends
            // before them gives no command for it, and no separator before it.
            if (i + 2 >= count) {
                if (i > 0) {
                    data.DropLast();
                }
                return data.Take();
            }
            data.Char(u'C');
            data.Point(points[i], dx, dy);
            data.Chars(u", ");
            data.Point(points[i + 1], dx, dy);
            data.Chars(u", ");
            data.Point(points[i + 2], dx, dy);
            i += 2;
            break;
        default:
            break;
        }
    }
    return data.Take();
}

// The smallest and largest coordinates of the points, at least one; two points at a time
// where the processor has SSE2.
void Bounds(const GpPoint* points, size_t count, INT& left, INT& top, INT& right, INT& bottom) {
    left = right = points[0].X;
    top = bottom = points[0].Y;
    size_t i = 0;
#if defined(__SSE2__)
    if (count >= 2) {
        static_assert(sizeof(GpPoint) == 2 * sizeof(INT));
        __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(points));
        __m128i high = low;
        // SSE2 has no 32-bit min or max: a compare picks between the two.
        auto pick = [](__m128i a, __m128i b, __m128i takeB) {
            return _mm_or_si128(_mm_and_si128(takeB, b), _mm_andnot_si128(takeB, a));
        };
        for (i = 2; i + 2 <= count; i += 2) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(points + i));
            low = pick(low, v, _mm_cmplt_epi32(v, low));
            high = pick(high, v, _mm_cmpgt_epi32(v, high));
        }
        alignas(16) INT l[4], h[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(l), low);
        _mm_store_si128(reinterpret_cast<__m128i*>(h), high);
        left = std::min(l[0], l[2]);
        top = std::min(l[1], l[3]);
        right = std::max(h[0], h[2]);
        bottom = std::max(h[1], h[3]);
    }
#endif
    for (; i < count; ++i) {
        left = std::min(left, points[i].X);
        top = std::min(top, points[i].Y);
        right = std::max(right, points[i].X);
        bottom = std::max(bottom, points[i].Y);
    }
}

} // namespace

CString WriteSvgPathData(const GpPoint* points, const BYTE* types, INT count) {
    return WriteMovedSvgPathData(points, types, count, 0, 0);
}

CString GlyphSvgPathData(char32_t codePoint, GpFont* font, GpFontFamily* family, GpStringFormat* format,
                         GpPath* laidOut, std::vector<GpPoint>& points, std::vector<BYTE>& types) {
    if (!LayOutGlyph(codePoint, font, family, format, laidOut, points, types)) {
        return CString();
    }
    return LaidOutSvgPathData(points, types);
}

CString LaidOutSvgPathData(std::vector<GpPoint>& points, const std::vector<BYTE>& types) {
    if (points.empty() || types.size() != points.size()) {
        return CString();
    }
    const INT count = static_cast<INT>(points.size());
    INT left, top, right, bottom;
    Bounds(points.data(), points.size(), left, top, right, bottom);
    // The shift to 0, 0 and the centring become one move, made while writing, as long as the
    // shifted outline stays where CenterGlyphPoints takes its exact way.
    const INT mx = std::min(left, static_cast<INT>(kGlyphLayoutSize));
    const INT my = std::min(top, static_cast<INT>(kGlyphLayoutSize));
    constexpr int64_t kExact = 1 << 22;
    const int64_t shiftedLeft = int64_t{left} - mx, shiftedRight = int64_t{right} - mx;
    const int64_t shiftedTop = int64_t{top} - my, shiftedBottom = int64_t{bottom} - my;
    if (shiftedLeft <= -kExact || shiftedTop <= -kExact || shiftedRight >= kExact ||
        shiftedBottom >= kExact) {
        ShiftToOrigin(points);
        CenterGlyphPoints(points.data(), count);
        return WriteSvgPathData(points.data(), types.data(), count);
    }
    INT dx = 0, dy = 0;
    const REAL width = static_cast<REAL>(shiftedRight - shiftedLeft);
    const REAL height = static_cast<REAL>(shiftedBottom - shiftedTop);
    if (width < kGlyphBoxSize) {
        dx = RoundPathCoordinate((kGlyphBoxSize - width) * 0.5f);
        dy = RoundPathCoordinate((kGlyphBoxSize - height) * 0.5f);
    }
    return WriteMovedSvgPathData(points.data(), types.data(), count,
                                 static_cast<unsigned>(dx) - static_cast<unsigned>(mx),
                                 static_cast<unsigned>(dy) - static_cast<unsigned>(my));
}

CString WriteSvgPathData(GpPath* path) {
    CPathPoints read = ReadPoints(path);
    return WriteSvgPathData(read.points.data(), read.types.data(), static_cast<INT>(read.points.size()));
}
