#include "iconfont/GlyphPath.h"

#include "TextFields.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

bool IsFontAwesomeFamily(const CString& family) {
    return family == u"Font Awesome" || family == u"FontAwesome";
}

bool IsMaterialIconsFamily(const CString& family) {
    return family == u"Material Icons";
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

// Path data is written into one buffer: a number is at most 11 characters.
class CPathDataWriter {
public:
    explicit CPathDataWriter(INT count) { m_text.reserve(static_cast<size_t>(count) * 12 + 8); }

    void Char(char16_t c) { m_text.push_back(c); }
    void Chars(std::u16string_view s) { m_text.append(s); }
    // Decimal as FormatInt writes it: a minus sign when negative, no padding.
    void Number(INT value) {
        char16_t digits[12];
        char16_t* end = digits + 12;
        char16_t* p = end;
        // Unsigned, so that the most negative value has its digits too.
        unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        do {
            *--p = static_cast<char16_t>(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) {
            *--p = u'-';
        }
        m_text.append(p, static_cast<size_t>(end - p));
    }
    void Point(const GpPoint& p) {
        Number(p.X);
        Char(u' ');
        Number(p.Y);
    }
    void DropLast() { m_text.pop_back(); }
    CString Take() { return CString(std::move(m_text)); }

private:
    std::u16string m_text;
};

} // namespace

GpPath* BuildGlyphPath(char32_t codePoint, GpFont* font, GpFontFamily* family, GpStringFormat* format) {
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

    GpPath* laidOut = nullptr;
    GdipCreatePath(Gdiplus::FillModeAlternate, &laidOut);
    GpRectF layout{0, 0, kGlyphLayoutSize, kGlyphLayoutSize};
    GdipAddPathString(laidOut, text, length, family, style, emSize, &layout, format);
    GdipSetPathFillMode(laidOut, Gdiplus::FillModeWinding);
    CPathPoints read = ReadPoints(laidOut);
    GdipDeletePath(laidOut);
    if (read.points.empty()) {
        return nullptr;
    }

    // Removes the layout offset, so that the outline starts at 0, 0.
    INT mx = static_cast<INT>(kGlyphLayoutSize);
    INT my = static_cast<INT>(kGlyphLayoutSize);
    for (const GpPoint& p : read.points) {
        mx = std::min(mx, p.X);
        my = std::min(my, p.Y);
    }
    for (GpPoint& p : read.points) {
        p.X -= mx;
        p.Y -= my;
    }
    GpPath* shifted = nullptr;
    GdipCreatePath2I(read.points.data(), read.types.data(), static_cast<INT>(read.points.size()),
                     Gdiplus::FillModeWinding, &shifted);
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

CString WriteSvgPathData(const GpPoint* points, const BYTE* types, INT count) {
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
            data.Point(points[i]);
            figureOpen = true;
            break;
        case 0x01:
            data.Char(u'L');
            data.Point(points[i]);
            break;
        case 0x81:
            data.Char(u'L');
            data.Point(points[i]);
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
            data.Point(points[i]);
            data.Chars(u", ");
            data.Point(points[i + 1]);
            data.Chars(u", ");
            data.Point(points[i + 2]);
            i += 2;
            break;
        default:
            break;
        }
    }
    return data.Take();
}

CString WriteSvgPathData(GpPath* path) {
    CPathPoints read = ReadPoints(path);
    return WriteSvgPathData(read.points.data(), read.types.data(), static_cast<INT>(read.points.size()));
}
