#pragma once
// The GDI+ flat interface, as far as the module uses it: private font collections,
// font families, fonts, string formats, graphics paths and matrices. Glyph outlines
// come from FreeType (see GdipAddPathString for where they can differ from GDI+).
// Every call answers a status code and leaves its outputs untouched on failure.
// Objects are released with their Gdip...Delete... call; families handed out by a
// collection or a font are the caller's and stay usable after the collection is gone.

#include "Types.h"

using INT = int;
using REAL = float;
using LANGID = WORD;

constexpr LANGID LANG_NEUTRAL = 0;

namespace Gdiplus {

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};

enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

enum FillMode {
    FillModeAlternate = 0,
    FillModeWinding = 1,
};

enum StringAlignment {
    StringAlignmentNear = 0,
    StringAlignmentCenter = 1,
    StringAlignmentFar = 2,
};

enum MatrixOrder {
    MatrixOrderPrepend = 0,
    MatrixOrderAppend = 1,
};

enum PathPointType : BYTE {
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    PathPointTypeBezier = 3,
    PathPointTypePathTypeMask = 0x07,
    PathPointTypeDashMode = 0x10,
    PathPointTypePathMarker = 0x20,
    PathPointTypeCloseSubpath = 0x80,
    PathPointTypeBezier3 = 3,
};

} // namespace Gdiplus

using GpStatus = Gdiplus::Status;
using GpUnit = Gdiplus::Unit;
using GpFillMode = Gdiplus::FillMode;
using GpMatrixOrder = Gdiplus::MatrixOrder;
using GpStringAlignment = Gdiplus::StringAlignment;

struct GpPoint {
    INT X = 0;
    INT Y = 0;
};

struct GpPointF {
    REAL X = 0;
    REAL Y = 0;
};

struct GpRectF {
    REAL X = 0;
    REAL Y = 0;
    REAL Width = 0;
    REAL Height = 0;
};

struct GpFontCollection;
struct GpFontFamily;
struct GpFont;
struct GpStringFormat;
struct GpPath;
struct GpMatrix;
struct GpPen;

// --- font collections and families ---
LUMIFROST_API GpStatus GdipNewPrivateFontCollection(GpFontCollection** collection);
LUMIFROST_API GpStatus GdipDeletePrivateFontCollection(GpFontCollection** collection);
// Adds every face of the file (a collection file adds several); faces of one family name
// form one family. "\" and "/" both separate folders.
LUMIFROST_API GpStatus GdipPrivateAddFontFile(GpFontCollection* collection, const WCHAR* fileName);
// Not part of GDI+: whether every file added to the collection is still the unchanged file of
// its name, so that a caller may keep the collection and its fonts from one call to the next.
// False for a collection without files.
LUMIFROST_API BOOL PrivateFontCollectionIsCurrent(GpFontCollection* collection);
LUMIFROST_API GpStatus GdipGetFontCollectionFamilyCount(GpFontCollection* collection, INT* count);
// Fills up to sought families, in the order the files were added; each one is the caller's.
LUMIFROST_API GpStatus GdipGetFontCollectionFamilyList(GpFontCollection* collection, INT sought,
                                                       GpFontFamily* families[], INT* found);
// A family of the collection by name, ignoring case; a null collection means the installed fonts.
LUMIFROST_API GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* collection,
                                                    GpFontFamily** family);
// The installed sans-serif family; one shared object that deleting leaves alone.
LUMIFROST_API GpStatus GdipGetGenericFontFamilySansSerif(GpFontFamily** family);
LUMIFROST_API GpStatus GdipDeleteFontFamily(GpFontFamily* family);
// Up to LF_FACESIZE - 1 characters and a terminating zero. The language is not looked at:
// the name is the one FreeType reads from the font's naming table.
LUMIFROST_API GpStatus GdipGetFamilyName(const GpFontFamily* family, WCHAR name[LF_FACESIZE],
                                         LANGID language);

// --- fonts ---
LUMIFROST_API GpStatus GdipCreateFont(const GpFontFamily* family, REAL emSize, INT style, GpUnit unit,
                                      GpFont** font);
LUMIFROST_API GpStatus GdipDeleteFont(GpFont* font);
LUMIFROST_API GpStatus GdipGetFontSize(GpFont* font, REAL* size);
LUMIFROST_API GpStatus GdipGetFontStyle(GpFont* font, INT* style);

// --- string formats ---
LUMIFROST_API GpStatus GdipCreateStringFormat(INT formatAttributes, LANGID language, GpStringFormat** format);
LUMIFROST_API GpStatus GdipDeleteStringFormat(GpStringFormat* format);
LUMIFROST_API GpStatus GdipSetStringFormatAlign(GpStringFormat* format, GpStringAlignment align);
LUMIFROST_API GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, GpStringAlignment align);

// --- paths ---
LUMIFROST_API GpStatus GdipCreatePath(GpFillMode fillMode, GpPath** path);
// Empties the path and sets its fill mode back to alternate.
LUMIFROST_API GpStatus GdipResetPath(GpPath* path);
// A path of the given points and types, taken as they are.
LUMIFROST_API GpStatus GdipCreatePath2I(const GpPoint* points, const BYTE* types, INT count,
                                        GpFillMode fillMode, GpPath** path);
LUMIFROST_API GpStatus GdipClonePath(GpPath* path, GpPath** clone);
LUMIFROST_API GpStatus GdipDeletePath(GpPath* path);
LUMIFROST_API GpStatus GdipSetPathFillMode(GpPath* path, GpFillMode fillMode);
LUMIFROST_API GpStatus GdipGetPathFillMode(GpPath* path, GpFillMode* fillMode);
LUMIFROST_API GpStatus GdipGetPointCount(GpPath* path, INT* count);
// Points rounded to the nearest integer, halves upward (floor(v + 0.5)).
LUMIFROST_API GpStatus GdipGetPathPointsI(GpPath* path, GpPoint* points, INT count);
LUMIFROST_API GpStatus GdipGetPathPoints(GpPath* path, GpPointF* points, INT count);
LUMIFROST_API GpStatus GdipGetPathTypes(GpPath* path, BYTE* types, INT count);
// Bounds of every point, control points included, after the matrix (null: none). Pens are
// not supported: a pen answers NotImplemented.
LUMIFROST_API GpStatus GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix,
                                              const GpPen* pen);
// A null matrix leaves the path as it is.
LUMIFROST_API GpStatus GdipTransformPath(GpPath* path, GpMatrix* matrix);
// The outline of each character of the text, laid out on one line in the layout box and
// appended as closed figures. Length -1: up to the first zero. See GdiPlusText.cpp.
LUMIFROST_API GpStatus GdipAddPathString(GpPath* path, const WCHAR* text, INT length,
                                         const GpFontFamily* family, INT style, REAL emSize,
                                         const GpRectF* layoutRect, const GpStringFormat* format);

// --- matrices: x' = x * m11 + y * m21 + dx, y' = x * m12 + y * m22 + dy ---
LUMIFROST_API GpStatus GdipCreateMatrix(GpMatrix** matrix);
LUMIFROST_API GpStatus GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy,
                                         GpMatrix** matrix);
LUMIFROST_API GpStatus GdipDeleteMatrix(GpMatrix* matrix);
LUMIFROST_API GpStatus GdipTranslateMatrix(GpMatrix* matrix, REAL offsetX, REAL offsetY, GpMatrixOrder order);
// The six elements m11, m12, m21, m22, dx, dy.
LUMIFROST_API GpStatus GdipGetMatrixElements(const GpMatrix* matrix, REAL* elements);
