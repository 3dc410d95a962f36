#pragma once
// How GdipGetPathPointsI turns a path's coordinates into integers: to the nearest, halves
// going up, saturated at the ends of INT. Shared with the glyph writer's fast path, which
// must round exactly as the path does.

#include "GdiPlus.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// RoundPathCoordinate on both coordinates of every point; two points at a time where the
// processor has SSE2, the same steps in both lanes.
inline void RoundPathPoints(const GpPointF* in, GpPoint* out, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    static_assert(sizeof(GpPointF) == 2 * sizeof(float) && sizeof(GpPoint) == 2 * sizeof(int));
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d low = _mm_set1_pd(-2147483648.0);
    const __m128d high = _mm_set1_pd(2147483647.0);
    auto round = [&](__m128d r, bool& near) {
        // False for NaN too, which the scalar steps take.
        near = _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(r, low), _mm_cmplt_pd(r, high))) == 3;
        const __m128i t = _mm_cvttpd_epi32(r);
        const __m128d above = _mm_cmpgt_pd(_mm_cvtepi32_pd(t), r);
        // The lanes' all-ones masks, one 32-bit -1 per lane, taken from t.
        return _mm_add_epi32(t, _mm_shuffle_epi32(_mm_castpd_si128(above), _MM_SHUFFLE(3, 1, 2, 0)));
    };
    for (; i + 2 <= count; i += 2) {
        const __m128 f = _mm_loadu_ps(&in[i].X);
        bool nearA = false, nearB = false;
        const __m128i a = round(_mm_add_pd(_mm_cvtps_pd(f), half), nearA);
        const __m128i b = round(_mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(f, f)), half), nearB);
        if (nearA && nearB) [[likely]] {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[i]), _mm_unpacklo_epi64(a, b));
        } else {
            for (size_t j = i; j < i + 2; ++j) {
                out[j] = {RoundPathCoordinate(in[j].X), RoundPathCoordinate(in[j].Y)};
            }
        }
    }
#endif
    for (; i < count; ++i) {
        out[i] = {RoundPathCoordinate(in[i].X), RoundPathCoordinate(in[i].Y)};
    }
}
