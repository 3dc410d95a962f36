#pragma once
// Pens, brushes, fonts and regions: the GDI objects a device context selects.

#include "GdiObject.h"
#include "Types.h"

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// Brush styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// Font weights.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

// Region complexity, as SelectClipRgn and CombineRgn answer.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

struct LUMIFROST_API CPenData : CGdiObjectData {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct LUMIFROST_API CBrushData : CGdiObjectData {
    UINT style = BS_SOLID;
    COLORREF color = 0;
};

struct LUMIFROST_API CFontData : CGdiObjectData {
    LOGFONTW logFont{};
    // GetObjectW of a font gives its LOGFONTW.
    int Describe(int size, void* out) const override;
};

// A rectangle with rounded corners: (left, top) inclusive to (right, bottom)
// exclusive, corners cut by an ellipse of ellipseWidth × ellipseHeight
// (zero for a plain rectangle).
struct CRegionShape {
    RECT rect{};
    int ellipseWidth = 0;
    int ellipseHeight = 0;
    bool IsEmpty() const { return rect.right <= rect.left || rect.bottom <= rect.top; }
    int Complexity() const;
};

struct LUMIFROST_API CRegionData : CGdiObjectData {
    CRegionShape shape;
};

LUMIFROST_API HPEN CreatePen(int style, int width, COLORREF color);
LUMIFROST_API HBRUSH CreateSolidBrush(COLORREF color);
// The face name is cut to LF_FACESIZE - 1 characters, as the record holds.
LUMIFROST_API HFONT CreateFontIndirectW(const LOGFONTW* logFont);
LUMIFROST_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
LUMIFROST_API HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                                      int ellipseHeight);
// Shared objects that every device context starts with; never freed.
LUMIFROST_API HGDIOBJ GetStockObject(int index);
