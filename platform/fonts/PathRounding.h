#pragma once
// How GdipGetPathPointsI turns a path's coordinates into integers: to the nearest, halves
// going up, saturated at the ends of INT. Shared with the glyph writer's fast path, which
// must round exactly as the path does.

#include "GdiPlus.h"

#include <algorithm>
#include <cmath>

inline INT RoundPathCoordinateFar(double r) {
    return static_cast<INT>(std::clamp(std::floor(r), -2147483648.0, 2147483647.0));
}

inline INT RoundPathCoordinate(REAL v) {
    const double r = static_cast<double>(v) + 0.5;
    if (r >= -2147483648.0 && r < 2147483647.0) [[likely]] {
        // Truncation is the floor but for negative fractions; std::floor is a call here.
        const INT t = static_cast<INT>(r);
        return static_cast<double>(t) > r ? t - 1 : t;
    }
    return RoundPathCoordinateFar(r);
}
