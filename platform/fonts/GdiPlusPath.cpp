// Graphics paths, matrices and string formats of the GDI+ stand-in.

#include "GdiPlusObjects.h"
#include "PathRounding.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Builds, copies, transforms and measures paths, and manages the matrices and string formats used
// with them. A path is two parallel vectors, a point and a type byte per entry, so code that adds
// or removes entries must change both. Transform is the one place where a matrix meets a point,
// and both the bounds and GdipTransformPath go through it. Objects are made with new and belong to
// the caller until the matching delete function; arguments are checked before anything is changed,
// and failures come back as status codes.
bool ValidFillMode(GpFillMode mode) {
    return mode == Gdiplus::FillModeAlternate || mode == Gdiplus::FillModeWinding;
}

// The range test relies on Near, Center and Far being consecutive values.
bool ValidAlignment(GpStringAlignment align) {
    return align >= Gdiplus::StringAlignmentNear && align <= Gdiplus::StringAlignmentFar;
}

// Treats the point as a row vector, with the translation in m[4] and m[5]. The matrix {2, 0, 0, 3,
// 10, 20} takes (1, 1) to (1*2 + 10, 1*3 + 20) = (12, 23). The point arrives by value, so a caller
// may assign the result back to it.
GpPointF Transform(const GpMatrix& matrix, GpPointF p) {
    const REAL* m = matrix.m;
    return {p.X * m[0] + p.Y * m[2] + m[4], p.X * m[1] + p.Y * m[3] + m[5]};
}

} // namespace

// --- string formats ---

GpStatus GdipCreateStringFormat(INT formatAttributes, LANGID language, GpStringFormat** format) {
    if (!format) {
        return Gdiplus::InvalidParameter;
    }
    auto* f = new (std::nothrow) GpStringFormat;
    if (!f) {
        return Gdiplus::OutOfMemory;
    }
    // GdipAddPathString reads the two alignments of a format; flags and language are stored but do
    // not affect its layout.
    f->flags = formatAttributes;
    f->language = language;
    *format = f;
    return Gdiplus::Ok;
}

GpStatus GdipDeleteStringFormat(GpStringFormat* format) {
    if (!format) {
        return Gdiplus::InvalidParameter;
    }
    delete format;
    return Gdiplus::Ok;
}

GpStatus GdipSetStringFormatAlign(GpStringFormat* format, GpStringAlignment align) {
    if (!format || !ValidAlignment(align)) {
        return Gdiplus::InvalidParameter;
    }
    format->align = align;
    return Gdiplus::Ok;
}

GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, GpStringAlignment align) {
    if (!format || !ValidAlignment(align)) {
        return Gdiplus::InvalidParameter;
    }
    format->lineAlign = align;
    return Gdiplus::Ok;
}

// --- paths ---

GpStatus GdipCreatePath(GpFillMode fillMode, GpPath** path) {
    if (!path || !ValidFillMode(fillMode)) {
        return Gdiplus::InvalidParameter;
    }
    auto* p = new (std::nothrow) GpPath;
    if (!p) {
        return Gdiplus::OutOfMemory;
    }
    p->fillMode = fillMode;
    *path = p;
    return Gdiplus::Ok;
}

GpStatus GdipCreatePath2I(const GpPoint* points, const BYTE* types, INT count, GpFillMode fillMode,
                          GpPath** path) {
    // Null arrays are accepted when count is 0, which gives an empty path.
    if (!path || count < 0 || (count > 0 && (!points || !types)) || !ValidFillMode(fillMode)) {
        return Gdiplus::InvalidParameter;
    }
    // Declared outside the try so the handler can free a half-filled path; it is still null there
    // if the first allocation is what failed.
    GpPath* p = nullptr;
    try {
        p = new GpPath;
        p->fillMode = fillMode;
        p->points.reserve(static_cast<size_t>(count));
        for (INT i = 0; i < count; ++i) {
            p->points.push_back({static_cast<REAL>(points[i].X), static_cast<REAL>(points[i].Y)});
        }
        // Type bytes are kept as given, flags such as the closing one included.
        p->types.assign(types, types + count);
    } catch (const std::bad_alloc&) {
        delete p;
        return Gdiplus::OutOfMemory;
    }
    *path = p;
    return Gdiplus::Ok;
}

GpStatus GdipClonePath(GpPath* path, GpPath** clone) {
    if (!path || !clone) {
        return Gdiplus::InvalidParameter;
    }
    // Copying the two vectors can throw even once the object itself is allocated, so a nothrow new
    // would not be enough. On failure the clone handle is left unchanged.
    try {
        *clone = new GpPath(*path);
    } catch (const std::bad_alloc&) {
        return Gdiplus::OutOfMemory;
    }
    return Gdiplus::Ok;
}

GpStatus GdipDeletePath(GpPath* path) {
    if (!path) {
        return Gdiplus::InvalidParameter;
    }
    delete path;
    return Gdiplus::Ok;
}

GpStatus GdipResetPath(GpPath* path) {
    if (!path) {
        return Gdiplus::InvalidParameter;
    }
    path->points.clear();
    path->types.clear();
    // A reset path also loses its fill mode, so a caller that needs winding has to set it again.
    path->fillMode = Gdiplus::FillModeAlternate;
    return Gdiplus::Ok;
}

GpStatus GdipSetPathFillMode(GpPath* path, GpFillMode fillMode) {
    if (!path || !ValidFillMode(fillMode)) {
        return Gdiplus::InvalidParameter;
    }
    path->fillMode = fillMode;
    return Gdiplus::Ok;
}

GpStatus GdipGetPathFillMode(GpPath* path, GpFillMode* fillMode) {
    if (!path || !fillMode) {
        return Gdiplus::InvalidParameter;
    }
    *fillMode = path->fillMode;
    return Gdiplus::Ok;
}

// Gives the size needed for the point and type buffers alike, as both vectors have the same
// length.
GpStatus GdipGetPointCount(GpPath* path, INT* count) {
    if (!path || !count) {
        return Gdiplus::InvalidParameter;
    }
    *count = static_cast<INT>(path->points.size());
    return Gdiplus::Ok;
}

GpStatus GdipGetPathPointsI(GpPath* path, GpPoint* points, INT count) {
    // A count of 0 is refused even for an empty path, so callers should check GdipGetPointCount
    // first.
    if (!path || !points || count <= 0) {
        return Gdiplus::InvalidParameter;
    }
    if (static_cast<size_t>(count) < path->points.size()) {
        return Gdiplus::InsufficientBuffer;
    }
    // Halves go up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2. Entries of the buffer
    // beyond the path's points are not written.
    RoundPathPoints(path->points.data(), points, path->points.size());
    return Gdiplus::Ok;
}

GpStatus GdipGetPathPoints(GpPath* path, GpPointF* points, INT count) {
    if (!path || !points || count <= 0) {
        return Gdiplus::InvalidParameter;
    }
    if (static_cast<size_t>(count) < path->points.size()) {
        return Gdiplus::InsufficientBuffer;
    }
    std::copy(path->points.begin(), path->points.end(), points);
    return Gdiplus::Ok;
}

GpStatus GdipGetPathTypes(GpPath* path, BYTE* types, INT count) {
    if (!path || !types || count <= 0) {
        return Gdiplus::InvalidParameter;
    }
    if (static_cast<size_t>(count) < path->types.size()) {
        return Gdiplus::InsufficientBuffer;
    }
    std::copy(path->types.begin(), path->types.end(), types);
    return Gdiplus::Ok;
}

GpStatus GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix, const GpPen* pen) {
    if (!path || !bounds) {
        return Gdiplus::InvalidParameter;
    }
    // Widening the box by a pen's stroke is not supported, and this is reported even for an empty
    // path.
    if (pen) {
        return Gdiplus::NotImplemented;
    }
    if (path->points.empty()) {
        *bounds = {};
        return Gdiplus::Ok;
    }
    // The box of every point, control points included: a curve that bulges past its
    // end points is not measured exactly. Glyph outlines keep their control points
    // inside the glyph's box, so for them the box is the outline's.
    GpPointF first = matrix ? Transform(*matrix, path->points.front()) : path->points.front();
    // Seeded from a real point, because starting from zero would pull the origin into the box.
    // Points (1, 5) and (4, 2) give left 1, top 2, width 3 and height 3.
    REAL left = first.X, top = first.Y, right = first.X, bottom = first.Y;
    for (GpPointF p : path->points) {
        if (matrix) {
            // Points are transformed before measuring, since transforming a finished box would
            // give too large a result under rotation. The loop variable is a copy, so the path
            // itself keeps its coordinates.
            p = Transform(*matrix, p);
        }
        left = std::min(left, p.X);
        top = std::min(top, p.Y);
        right = std::max(right, p.X);
        bottom = std::max(bottom, p.Y);
    }
    *bounds = {left, top, right - left, bottom - top};
    return Gdiplus::Ok;
}

GpStatus GdipTransformPath(GpPath* path, GpMatrix* matrix) {
    if (!path) {
        return Gdiplus::InvalidParameter;
    }
    // A null matrix counts as the identity: the path stays as it is and the call succeeds.
    if (matrix) {
        for (GpPointF& p : path->points) {
            p = Transform(*matrix, p);
        }
    }
    return Gdiplus::Ok;
}

// --- matrices ---

GpStatus GdipCreateMatrix(GpMatrix** matrix) {
    if (!matrix) {
        return Gdiplus::InvalidParameter;
    }
    *matrix = new (std::nothrow) GpMatrix;
    return *matrix ? Gdiplus::Ok : Gdiplus::OutOfMemory;
}

GpStatus GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy, GpMatrix** matrix) {
    if (!matrix) {
        return Gdiplus::InvalidParameter;
    }
    // The arguments go in the order Transform reads them: linear part first, then dx and dy.
    auto* m = new (std::nothrow) GpMatrix{{m11, m12, m21, m22, dx, dy}};
    if (!m) {
        return Gdiplus::OutOfMemory;
    }
    *matrix = m;
    return Gdiplus::Ok;
}

GpStatus GdipDeleteMatrix(GpMatrix* matrix) {
    if (!matrix) {
        return Gdiplus::InvalidParameter;
    }
    delete matrix;
    return Gdiplus::Ok;
}

GpStatus GdipTranslateMatrix(GpMatrix* matrix, REAL offsetX, REAL offsetY, GpMatrixOrder order) {
    if (!matrix) {
        return Gdiplus::InvalidParameter;
    }
    // With the matrix {2, 0, 0, 2, 5, 5} and offset (3, 4), appending gives a translation of (8,
    // 9), while prepending doubles the offset first and gives (11, 13). Both branches write m[4]
    // and m[5] alone, so the linear part they read does not change between the two lines.
    REAL* m = matrix->m;
    if (order == Gdiplus::MatrixOrderAppend) {
        // Translation after the matrix.
        m[4] += offsetX;
        m[5] += offsetY;
    } else if (order == Gdiplus::MatrixOrderPrepend) {
        // Translation before the matrix: the offset goes through its linear part.
        m[4] += offsetX * m[0] + offsetY * m[2];
        m[5] += offsetX * m[1] + offsetY * m[3];
    } else {
        // Reached before any element is written, so an unknown order leaves the matrix unchanged.
        return Gdiplus::InvalidParameter;
    }
    return Gdiplus::Ok;
}

GpStatus GdipGetMatrixElements(const GpMatrix* matrix, REAL* elements) {
    if (!matrix || !elements) {
        return Gdiplus::InvalidParameter;
    }
    // The caller's buffer must have room for six elements.
    std::copy(std::begin(matrix->m), std::end(matrix->m), elements);
    return Gdiplus::Ok;
}
