#pragma once
// Value formatters that fix the textual form of every number and colour in the web output.

#include "CString.h"
#include "TextFields.h"
#include "Types.h"
#include "settings/Colour.h"

CString FormatColorHex(COLORREF color);
CString FormatColorRgba(COLORREF color, int alpha);
// Pixel size (without unit) for a font size in points.
CString PointSizeToPixels(int points);
