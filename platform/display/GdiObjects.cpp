/*
 * Creates the pens, brushes, fonts and regions that device contexts select. The Create functions
 * each allocate a new object and bring its arguments into a form drawing code can rely on: ordered
 * corners, widths that are not negative, 24-bit colours and terminated face names. GetStockObject
 * instead hands out shared objects, built together on its first call and marked as stock.
 */
#include "GdiObjects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
CRegionShape Normalised(int left, int top, int right, int bottom) {
    CRegionShape s;
    // Corners may come in either order: (50, 40, 10, 10) is stored as (10, 10, 50, 40).
    s.rect = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    return s;
}

template <typename T> T* MakeStock(T* object) {
    object->stock = true;
    return object;
}

CBrushData* StockBrush(UINT style, COLORREF color) {
    auto* b = MakeStock(new CBrushData);
    b->style = style;
    b->color = color;
    return b;
}

CPenData* StockPen(int style, COLORREF color) {
    auto* p = MakeStock(new CPenData);
    p->style = style;
    p->color = color;
    return p;
}

CFontData* StockFont(LONG height, LONG weight, const char16_t* face) {
    auto* f = MakeStock(new CFontData);
    f->logFont.lfHeight = height;
    f->logFont.lfWeight = weight;
    // Stops one short of the array; the record starts zeroed, so the name stays terminated even
    // when cut.
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) {
        f->logFont.lfFaceName[i] = face[i];
    }
    return f;
}
} // namespace

int CRegionShape::Complexity() const {
    // Emptiness is tested first, so an empty region with rounded corners is still NULLREGION.
    if (IsEmpty()) {
        return NULLREGION;
    }
    // A corner ellipse one pixel wide or high cuts nothing off, so such a region counts as a plain
    // rectangle.
    return (ellipseWidth > 1 && ellipseHeight > 1) ? COMPLEXREGION : SIMPLEREGION;
}

int CFontData::Describe(int size, void* out) const {
    // A buffer too small for the whole record gets nothing and the answer is 0; it is never filled
    // in part.
    if (!out || size < static_cast<int>(sizeof(LOGFONTW))) {
        return 0;
    }
    std::memcpy(out, &logFont, sizeof(LOGFONTW));
    return static_cast<int>(sizeof(LOGFONTW));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    // Only these three styles exist here; dashed and other pens give null, which callers must
    // expect.
    if (style != PS_SOLID && style != PS_NULL && style != PS_INSIDEFRAME) {
        return nullptr;
    }
    auto* pen = new CPenData;
    pen->style = style;
    pen->width = std::max(width, 0);
    // Drops the top byte of the COLORREF, leaving blue, green and red.
    pen->color = color & 0xFFFFFF;
    return pen;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto* brush = new CBrushData;
    brush->color = color & 0xFFFFFF;
    return brush;
}

HFONT CreateFontIndirectW(const LOGFONTW* logFont) {
    if (!logFont) {
        return nullptr;
    }
    auto* font = new CFontData;
    font->logFont = *logFont;
    // The caller's array may be full with no terminator, so the last character is overwritten.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return font;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto* region = new CRegionData;
    region->shape = Normalised(left, top, right, bottom);
    return region;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    auto* region = new CRegionData;
    region->shape = Normalised(left, top, right, bottom);
    // The sign of a corner size carries no meaning, so -8 rounds like 8.
    region->shape.ellipseWidth = std::abs(ellipseWidth);
    region->shape.ellipseHeight = std::abs(ellipseHeight);
    return region;
}

HGDIOBJ GetStockObject(int index) {
    // Built once; they belong to the process like GDI's own stock objects.
    static CBrushData* const white = StockBrush(BS_SOLID, 0xFFFFFF);
    static CBrushData* const black = StockBrush(BS_SOLID, 0x000000);
    static CBrushData* const hollow = StockBrush(BS_NULL, 0);
    static CPenData* const whitePen = StockPen(PS_SOLID, 0xFFFFFF);
    static CPenData* const blackPen = StockPen(PS_SOLID, 0x000000);
    static CPenData* const nullPen = StockPen(PS_NULL, 0);
    static CFontData* const system = StockFont(16, FW_BOLD, u"System");
    static CFontData* const gui = StockFont(-11, FW_NORMAL, u"DejaVu Sans");
    // HOLLOW_BRUSH shares its number with NULL_BRUSH and needs no case of its own; an unknown
    // index gives null.
    switch (index) {
    case WHITE_BRUSH:
        return white;
    case BLACK_BRUSH:
        return black;
    case NULL_BRUSH:
        return hollow;
    case WHITE_PEN:
        return whitePen;
    case BLACK_PEN:
        return blackPen;
    case NULL_PEN:
        return nullPen;
    case SYSTEM_FONT:
        return system;
    case DEFAULT_GUI_FONT:
        return gui;
    default:
        return nullptr;
    }
}
