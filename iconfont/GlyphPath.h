#pragma once
// The steps that turn one glyph of an icon font into SVG path data.

#include "CString.h"
#include "GdiPlus.h"

#include <vector>

// Em size, layout box and target box of an icon's outline.
constexpr REAL kGlyphEmSize = 1024;
constexpr REAL kGlyphLayoutSize = 1000;
constexpr REAL kGlyphBoxSize = 1024;

// "Font Awesome" or "FontAwesome", exactly.
bool IsFontAwesomeFamily(const CString& family);
// "Material Icons", exactly.
bool IsMaterialIconsFamily(const CString& family);

// The glyph's outline, laid out in the layout box with the font's style and em size and
// moved so that its smallest coordinates are 0 (at most 1000). Null when the outline
// has no points. The path is the caller's (GdipDeletePath).
GpPath* BuildGlyphPath(char32_t codePoint, GpFont* font, GpFontFamily* family, GpStringFormat* format);
// The points of that path laid out in the caller's path (emptied first) and read into the
// caller's buffers, which keep their room for the next glyph. False when there are none.
bool ReadGlyphPoints(char32_t codePoint, GpFont* font, GpFontFamily* family, GpStringFormat* format,
                     GpPath* laidOut, std::vector<GpPoint>& points, std::vector<BYTE>& types);

// A copy of the path moved into the middle of the target box when it is narrower than
// the box; a path as wide as the box or wider is copied unmoved. Null on failure.
GpPath* CenterGlyphPath(GpPath* path);
// The same on the points in place, read back as integers as from the centred copy.
void CenterGlyphPoints(GpPoint* points, INT count);

// ReadGlyphPoints, CenterGlyphPoints and WriteSvgPathData in one: the outline's path data,
// empty when it has no points. The buffers are the caller's, as for ReadGlyphPoints.
CString GlyphSvgPathData(char32_t codePoint, GpFont* font, GpFontFamily* family, GpStringFormat* format,
                         GpPath* laidOut, std::vector<GpPoint>& points, std::vector<BYTE>& types);

// The same for points as laid out (read, not yet shifted); the points may be changed.
CString LaidOutSvgPathData(std::vector<GpPoint>& points, const std::vector<BYTE>& types);

// The path data of M, L, C and Z commands for the points and their types.
CString WriteSvgPathData(const GpPoint* points, const BYTE* types, INT count);
// The same for a path's points, read as integers.
CString WriteSvgPathData(GpPath* path);
