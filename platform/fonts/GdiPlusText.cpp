// Text to path: GdipAddPathString over FreeType outlines.
//
// Where the points can differ from those of GDI+:
// - Hinting: outlines are the font's design outlines, scaled without hinting. GDI+ may
//   grid-fit small sizes; at large em sizes the two agree to a fraction of a unit.
// - Curves: TrueType's quadratic segments become cubic ones exactly (control points at
//   two thirds towards the quadratic control point), and the implied on-curve points
//   between two quadratic controls are made explicit, as GDI+ does; the split of a
//   figure into segments follows FreeType's decomposition and may start at another
//   point of the contour than GDI+ chooses.
// - A figure's closing edge back to its start is left to the close flag when it is a
//   straight line; when it is a curve its end point (the start point again) is kept.
// - Layout offsets: one line, no shaping, kerning, wrapping or font fallback. The line is
//   the cell ascent plus descent plus the external leading high (the Windows metrics of
//   the OS/2 table), advances are unhinted, and the default format's padding of 1/6 em
//   on either side is not applied, which only moves near- and far-aligned text. Callers
//   that need exact positions should place the outline by its own bounds.
// - Characters the font does not map, and control characters, draw nothing and take no
//   room, where GDI+ would draw a substitute font's glyph or the missing-glyph box.
// - Rounding: points are kept as floats; GdipGetPathPointsI rounds halves upward.

#include "GdiPlusObjects.h"

#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct COutlineWriter {
    GpPath& path;
    double scale;
    double originX;
    double baselineY;
    size_t figureStart = 0;
    bool figureOpen = false;
    FT_Vector start{};
    FT_Vector current{};

    // Inlined into each callback: it runs for every point of every glyph.
    [[gnu::always_inline]] void Add(double x, double y, BYTE type) {
        path.points.push_back(
            {static_cast<REAL>(originX + x * scale), static_cast<REAL>(baselineY - y * scale)});
        path.types.push_back(type);
    }

    void CloseFigure() {
        if (!figureOpen) {
            return;
        }
        figureOpen = false;
        size_t count = path.points.size() - figureStart;
        if (count >= 2 && path.types.back() == Gdiplus::PathPointTypeLine && current.x == start.x &&
            current.y == start.y) {
            path.points.pop_back();
            path.types.pop_back();
            --count;
        }
        if (count < 2) {
            path.points.resize(figureStart);
            path.types.resize(figureStart);
            return;
        }
        path.types.back() |= Gdiplus::PathPointTypeCloseSubpath;
    }

    static int MoveTo(const FT_Vector* to, void* user) {
        auto* w = static_cast<COutlineWriter*>(user);
        w->CloseFigure();
        w->figureStart = w->path.points.size();
        w->figureOpen = true;
        w->start = w->current = *to;
        w->Add(to->x, to->y, Gdiplus::PathPointTypeStart);
        return 0;
    }

    static int LineTo(const FT_Vector* to, void* user) {
        auto* w = static_cast<COutlineWriter*>(user);
        w->current = *to;
        w->Add(to->x, to->y, Gdiplus::PathPointTypeLine);
        return 0;
    }

    static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
        auto* w = static_cast<COutlineWriter*>(user);
        // The cubic with these control points traces the quadratic exactly.
        double x0 = w->current.x, y0 = w->current.y;
        double qx = control->x, qy = control->y;
        double x3 = to->x, y3 = to->y;
#if defined(__SSE2__)
        // x and y side by side: the same operations, one division for both.
        const __m128d p0 = _mm_set_pd(y0, x0), q = _mm_set_pd(qy, qx), p3 = _mm_set_pd(y3, x3);
        const __m128d two = _mm_set1_pd(2.0), three = _mm_set1_pd(3.0);
        const __m128d c1 = _mm_add_pd(p0, _mm_div_pd(_mm_mul_pd(_mm_sub_pd(q, p0), two), three));
        const __m128d c2 = _mm_add_pd(p3, _mm_div_pd(_mm_mul_pd(_mm_sub_pd(q, p3), two), three));
        w->Add(_mm_cvtsd_f64(c1), _mm_cvtsd_f64(_mm_unpackhi_pd(c1, c1)), Gdiplus::PathPointTypeBezier);
        w->Add(_mm_cvtsd_f64(c2), _mm_cvtsd_f64(_mm_unpackhi_pd(c2, c2)), Gdiplus::PathPointTypeBezier);
#else
        w->Add(x0 + (qx - x0) * 2.0 / 3.0, y0 + (qy - y0) * 2.0 / 3.0, Gdiplus::PathPointTypeBezier);
        w->Add(x3 + (qx - x3) * 2.0 / 3.0, y3 + (qy - y3) * 2.0 / 3.0, Gdiplus::PathPointTypeBezier);
#endif
        w->Add(x3, y3, Gdiplus::PathPointTypeBezier);
        w->current = *to;
        return 0;
    }

    static int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
                       void* user) {
        auto* w = static_cast<COutlineWriter*>(user);
        w->Add(control1->x, control1->y, Gdiplus::PathPointTypeBezier);
        w->Add(control2->x, control2->y, Gdiplus::PathPointTypeBezier);
        w->Add(to->x, to->y, Gdiplus::PathPointTypeBezier);
        w->current = *to;
        return 0;
    }
};

struct CLineMetrics {
    double ascent = 0; // design units above the baseline
    double height = 0; // design units of one line
};

// Offset of a run of the given extent in a box, by alignment; a box without extent
// aligns to its origin.
double AlignIn(double boxStart, double boxExtent, double extent, GpStringAlignment align) {
    double room = boxExtent > 0 ? boxExtent : 0;
    switch (align) {
    case Gdiplus::StringAlignmentCenter:
        return boxStart + (room - extent) / 2;
    case Gdiplus::StringAlignmentFar:
        return boxStart + room - extent;
    default:
        return boxStart;
    }
}

// Outline of the glyph appended to the path: font units scaled, y flipped, moved to the
// pen origin (originX, baselineY).
GpStatus AppendGlyphOutline(GpPath& path, FT_Face face, FT_UInt glyphIndex, double scale, double originX,
                            double baselineY) {
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_SCALE) != 0) {
        return Gdiplus::GenericError;
    }
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return Gdiplus::Ok;
    }
    size_t before = path.points.size();
    // Every segment adds at most three points and every contour a start: no growing on the way.
    const FT_Outline& outline = face->glyph->outline;
    const size_t most = before + 3 * (static_cast<size_t>(outline.n_points) + outline.n_contours) +
                        static_cast<size_t>(outline.n_contours);
    path.points.reserve(most);
    path.types.reserve(most);
    COutlineWriter writer{path, scale, originX, baselineY};
    FT_Outline_Funcs funcs{};
    funcs.move_to = &COutlineWriter::MoveTo;
    funcs.line_to = &COutlineWriter::LineTo;
    funcs.conic_to = &COutlineWriter::ConicTo;
    funcs.cubic_to = &COutlineWriter::CubicTo;
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &writer) != 0) {
        path.points.resize(before);
        path.types.resize(before);
        return Gdiplus::GenericError;
    }
    writer.CloseFigure();
    return Gdiplus::Ok;
}

} // namespace

GpStatus GdipAddPathString(GpPath* path, const WCHAR* text, INT length, const GpFontFamily* family, INT style,
                           REAL emSize, const GpRectF* layoutRect, const GpStringFormat* format) {
    if (!path || !text || !family || !layoutRect || !(emSize > 0) || length < -1) {
        return Gdiplus::InvalidParameter;
    }
    const CFontFace* fontFace = family->FaceForStyle(style);
    if (!fontFace) {
        return Gdiplus::FontFamilyNotFound;
    }
    FT_Face face = fontFace->face;
    if (length == -1) {
        length = static_cast<INT>(std::char_traits<char16_t>::length(text));
    }
    try {
        // At most one glyph per code unit; a short text needs no allocation.
        struct CRun {
            FT_UInt glyph;
            double advance;
        };
        CRun few[8];
        std::vector<CRun> many;
        CRun* runs = few;
        if (length > 8) {
            many.resize(static_cast<size_t>(length));
            runs = many.data();
        }
        size_t count = 0;
        double width = 0;
        for (INT i = 0; i < length; ++i) {
            char32_t c = text[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
                text[i + 1] < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            }
            FT_UInt glyph = (c < 0x20 || c == 0x7F) ? 0 : FT_Get_Char_Index(face, c);
            if (glyph == 0) {
                continue;
            }
            FT_Fixed advance = 0;
            FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance);
            runs[count++] = {glyph, static_cast<double>(advance)};
            width += static_cast<double>(advance);
        }
        double scale = static_cast<double>(emSize) / face->units_per_EM;
        const CLineMetrics line{fontFace->lineAscent, fontFace->lineHeight};
        GpStringAlignment align = format ? format->align : Gdiplus::StringAlignmentNear;
        GpStringAlignment lineAlign = format ? format->lineAlign : Gdiplus::StringAlignmentNear;
        double x = AlignIn(layoutRect->X, layoutRect->Width, width * scale, align);
        double top = AlignIn(layoutRect->Y, layoutRect->Height, line.height * scale, lineAlign);
        double baseline = top + line.ascent * scale;
        for (size_t i = 0; i < count; ++i) {
            GpStatus status = AppendGlyphOutline(*path, face, runs[i].glyph, scale, x, baseline);
            if (status != Gdiplus::Ok) {
                return status;
            }
            x += runs[i].advance * scale;
        }
    } catch (const std::bad_alloc&) {
        return Gdiplus::OutOfMemory;
    }
    return Gdiplus::Ok;
}
