/*
 * Mixes two colours channel by channel in integer arithmetic, rounding down: weight 128 with
 * channels 200 and 100 gives 38300 / 255 = 150.
 */
#include "settings/Colour.h"

#include <algorithm>

COLORREF BlendColors(COLORREF first, COLORREF second, int weight) {
    int w = std::clamp(weight, 0, 255);
    auto mix = [w](int a, int b) { return (a * w + b * (255 - w)) / 255; };
    return RGB(mix(GetRValue(first), GetRValue(second)), mix(GetGValue(first), GetGValue(second)),
               mix(GetBValue(first), GetBValue(second)));
}
