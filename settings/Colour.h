#pragma once
// Colour values of the settings: 0x00BBGGRR, red in the lowest byte.

#include "Types.h"

// Channel by channel first * weight/255 + second * (255 - weight)/255, the weight held to 0..255.
COLORREF BlendColors(COLORREF first, COLORREF second, int weight);
