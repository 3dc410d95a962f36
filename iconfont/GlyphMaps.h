#pragma once
// Helpers of the icon-font glyph maps shared by the glyph look-ups.

#include "CString.h"

// The glyph a map line's code field stands for: a one-character code is the glyph itself;
// any other code is read as hexadecimal (as wcstol with base 16 reads it) and gives the
// character of its low 16 bits, or empty text when that is 0.
CString GlyphFromCode(const CString& code);
