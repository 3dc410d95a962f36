#pragma once
// Finding the next of a few characters in UTF-16 text, eight characters at a time where the
// processor compares them together: the generators' texts mostly have none of them.

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first of the characters Cs at or after p, or end.
template <char16_t... Cs> const char16_t* FindAnyOf(const char16_t* p, const char16_t* end) {
#if defined(__SSE2__)
    for (; end - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_setzero_si128();
        ((hit = _mm_or_si128(hit, _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(Cs))))), ...);
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
        }
    }
#endif
    for (; p != end; ++p) {
        if (((*p == Cs) || ...)) {
            return p;
        }
    }
    return p;
}

// The last of the characters Cs before end and at or after begin, or null.
template <char16_t... Cs> const char16_t* FindLastOf(const char16_t* begin, const char16_t* end) {
#if defined(__SSE2__)
    for (; end - begin >= 8; end -= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 8));
        __m128i hit = _mm_setzero_si128();
        ((hit = _mm_or_si128(hit, _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(Cs))))), ...);
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0) {
            return end - 8 + (31 - __builtin_clz(static_cast<unsigned>(mask))) / 2;
        }
    }
#endif
    while (end != begin) {
        --end;
        if (((*end == Cs) || ...)) {
            return end;
        }
    }
    return nullptr;
}
