#pragma once
// Value formatters that fix the textual form of every number and colour in the web output.

#include "CString.h"
#include "TextFields.h"
#include "Types.h"
#include "settings/Colour.h"

#include <string>

CString FormatColorHex(COLORREF color);
// The same forms written onto the end of a text being built.
void AppendColorHex(std::u16string& out, COLORREF color);
void AppendColorRgba(std::u16string& out, COLORREF color, int alpha);
// Decimal, "-" for a negative number, as "%d" and "%lld" print it.
void AppendInt(std::u16string& out, long long value);
CString FormatColorRgba(COLORREF color, int alpha);
// Pixel size (without unit) for a font size in points.
CString PointSizeToPixels(int points);
