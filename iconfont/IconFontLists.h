#pragma once
// Fixed glyph lists of the icon-font toolkit.

#include "Types.h"

#include <array>

constexpr int GlyphiconsCount = 260;
// Glyphicons Halflings code points in the font's own order (not sorted; U+00A5 and U+20BD
// appear twice).
extern const std::array<WORD, GlyphiconsCount> GlyphiconsCodePoints;

// Keyboard characters offered for a font that has no glyph map.
constexpr int FallbackCharacterCount = 94;
constexpr char16_t FallbackCharacters[] =
    u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890`-=[]\\;',./~!@#$%^&*()_+{}|:\"<>?";
static_assert(sizeof(FallbackCharacters) / sizeof(char16_t) == FallbackCharacterCount + 1);
