#include "iconfont/GlyphPath.h"

#include "TextFields.h"

#include <algorithm>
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

void AppendPoint(CString& text, const GpPoint& p) {
    text += FormatInt(p.X);
    text += u' ';
    text += FormatInt(p.Y);
}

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
    CString data;
    bool figureOpen = false;
    for (INT i = 0; i < count; ++i) {
        if (i > 0) {
            data += u' ';
        }
        switch (types[i] & 0xCF) {
        case 0x00:
            if (figureOpen) {
                data += u"Z ";
            }
            data += u'M';
            AppendPoint(data, points[i]);
            figureOpen = true;
            break;
        case 0x01:
            data += u'L';
            AppendPoint(data, points[i]);
            break;
        case 0x81:
            data += u'L';
            AppendPoint(data, points[i]);
            data += u"Z ";
            figureOpen = false;
            break;
        case 0x03:
        case 0x83:
            // A curve needs its two control points and its end point; a list that ends
            // before them gives no command for it, and no separator before it.
            if (i + 2 >= count) {
                if (i > 0) {
                    data.Delete(data.GetLength() - 1);
                }
                return data;
            }
            data += u'C';
            AppendPoint(data, points[i]);
            data += u", ";
            AppendPoint(data, points[i + 1]);
            data += u", ";
            AppendPoint(data, points[i + 2]);
            i += 2;
            break;
        default:
            break;
        }
    }
    return data;
}

CString WriteSvgPathData(GpPath* path) {
    CPathPoints read = ReadPoints(path);
    return WriteSvgPathData(read.points.data(), read.types.data(), static_cast<INT>(read.points.size()));
}
