#pragma once
// The 140 named colours of the palette popup, in grid order. Three differ from
// the usual web values so that every colour is distinct: Fuchsia is #FE00FE
// (Magenta is #FF00FF), Aqua is #00FEFE (Cyan is #00FFFF) and Dark Slate Gray
// is #4F4F4F.

#include "Types.h"

struct CNamedColor {
    COLORREF color;
    const char16_t* name;
};

constexpr int kNamedColorCount = 140;
constexpr int kPaletteColumns = 14;
extern const CNamedColor kNamedColors[kNamedColorCount];
