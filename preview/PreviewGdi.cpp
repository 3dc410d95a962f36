/*
 * Builds the preview's font records and fills rectangles with a brush made for each call.
 */
#include "preview/PreviewGdi.h"

#include "CString.h"

#include <algorithm>

LOGFONTW MakePreviewFont(const char16_t* face, int size, int floor, LONG weight, int dpi) {
    LOGFONTW lf{};
    // Negative means character height: 9 points at 96 dpi give -12.
    const int h0 = -MulDiv(std::max(size, floor), dpi, 72);
    lf.lfHeight = dpi == 96 ? h0 : MulDiv(h0, 96, dpi);
    lf.lfWeight = weight;
    lstrcpynW(lf.lfFaceName, face ? face : u"", LF_FACESIZE);
    return lf;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}
