#pragma once
// Value formatters that fix the textual form of every number and colour in the web output.

#include "CString.h"
#include "Types.h"

CString FormatColorHex(COLORREF color);
CString FormatColorRgba(COLORREF color, int alpha);
CString FormatInt(int value);
// Pixel size (without unit) for a font size in points.
CString PointSizeToPixels(int points);
COLORREF BlendColors(COLORREF first, COLORREF second, int weight);
CString ExtractField(const CString& text, int index, char16_t separator);
// C-style decimal conversion: leading blanks, an optional sign, digits up to the
// first other character; no digits gives 0. Out-of-range values saturate, as strtol does.
int ParseLeadingInt(const CString& text);
