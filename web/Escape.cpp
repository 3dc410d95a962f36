#include "web/Escape.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Bit c is set for each special character c below 64: '"' (34), '&' (38), '<' (60), '>' (62).
constexpr unsigned long long kTextSpecials = (1ULL << u'&') | (1ULL << u'<') | (1ULL << u'>');
constexpr unsigned long long kAttributeSpecials = kTextSpecials | (1ULL << u'"');

constexpr bool IsSpecial(unsigned long long specials, char16_t c) {
    return c < 64 && ((specials >> c) & 1) != 0;
}

// The first special character at or after p, or end. Eight characters at a time where the
// processor compares them together: most texts have no special character at all.
template <unsigned long long Specials> const char16_t* FindSpecial(const char16_t* p, const char16_t* end) {
#if defined(__SSE2__)
    const __m128i amp = _mm_set1_epi16(u'&');
    const __m128i lt = _mm_set1_epi16(u'<');
    const __m128i gt = _mm_set1_epi16(u'>');
    const __m128i quot = _mm_set1_epi16(IsSpecial(Specials, u'"') ? u'"' : u'&');
    for (; end - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, amp), _mm_cmpeq_epi16(v, lt)),
                                         _mm_or_si128(_mm_cmpeq_epi16(v, gt), _mm_cmpeq_epi16(v, quot)));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
        }
    }
#endif
    for (; p != end && !IsSpecial(Specials, *p); ++p) {
    }
    return p;
}

// The stretches between special characters are copied in one go.
template <unsigned long long Specials> void AppendEscaped(std::u16string& out, std::u16string_view in) {
    const char16_t* const end = in.data() + in.size();
    const char16_t* from = in.data();
    for (const char16_t* p = FindSpecial<Specials>(from, end); p != end;
         p = FindSpecial<Specials>(from, end)) {
        out.append(from, static_cast<size_t>(p - from));
        switch (*p) {
        case u'&':
            out.append(u"&amp;", 5);
            break;
        case u'<':
            out.append(u"&lt;", 4);
            break;
        case u'>':
            out.append(u"&gt;", 4);
            break;
        default:
            out.append(u"&quot;", 6);
            break;
        }
        from = p + 1;
    }
    out.append(from, static_cast<size_t>(end - from));
}

template <unsigned long long Specials> CString Escaped(const CString& text) {
    const std::u16string& in = text.Str();
    const char16_t* const end = in.data() + in.size();
    if (FindSpecial<Specials>(in.data(), end) == end) {
        return text;
    }
    CString out;
    out.Str().reserve(in.size() + 16);
    AppendEscaped<Specials>(out.Str(), in);
    return out;
}
} // namespace

CString EscapeHtmlText(const CString& text) {
    return Escaped<kTextSpecials>(text);
}

CString EscapeHtmlAttribute(const CString& text) {
    return Escaped<kAttributeSpecials>(text);
}

void AppendHtmlText(std::u16string& out, std::u16string_view text) {
    AppendEscaped<kTextSpecials>(out, text);
}

void AppendHtmlAttribute(std::u16string& out, std::u16string_view text) {
    AppendEscaped<kAttributeSpecials>(out, text);
}

CString EscapeCssString(const CString& text) {
    CString out;
    out.Str().reserve(text.Str().size());
    for (char16_t ch : text.Str()) {
        if (ch == u'"' || ch == u'\\') {
            out += u'\\';
            out += ch;
        } else if (ch < 0x20 || ch == 0x7F || ch == u'<') {
            // The trailing space ends the hexadecimal escape and is not part of the value.
            out.AppendFormat(u"\\%X ", static_cast<unsigned>(ch));
        } else {
            out += ch;
        }
    }
    return out;
}
