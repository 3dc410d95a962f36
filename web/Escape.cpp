/*
 * Replaces the characters that have a meaning in HTML or CSS. The HTML functions share templates
 * whose parameter, a bit mask, selects the characters: one family returns a string, one appends to
 * a string, and one writes into a buffer the caller has sized. All three search for the next
 * special character, copy the stretch before it and put the entity in its place. CSS strings are
 * handled one character at a time.
 */
#include "web/Escape.h"

#include "web/TextScan.h"

#include <cstring>

namespace {
// Bit c is set for each special character c below 64: '"' (34), '&' (38), '<' (60), '>' (62).
constexpr unsigned long long kTextSpecials = (1ULL << u'&') | (1ULL << u'<') | (1ULL << u'>');
constexpr unsigned long long kAttributeSpecials = kTextSpecials | (1ULL << u'"');

constexpr bool IsSpecial(unsigned long long specials, char16_t c) {
    // The range test has to come first, since shifting a 64-bit value by 64 or more is undefined.
    return c < 64 && ((specials >> c) & 1) != 0;
}

template <unsigned long long Specials> const char16_t* FindSpecial(const char16_t* p, const char16_t* end) {
    // The mask decides at compile time whether the search looks for the quote too, so the two sets
    // of characters must stay in step with the masks.
    if constexpr (IsSpecial(Specials, u'"')) {
        return FindAnyOf<u'&', u'<', u'>', u'"'>(p, end);
    } else {
        return FindAnyOf<u'&', u'<', u'>'>(p, end);
    }
}

// The stretches between special characters are copied in one go.
template <unsigned long long Specials> void AppendEscaped(std::u16string& out, std::u16string_view in) {
    // The input must not be a view into out, because appending can move out's storage.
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
        // Only the quote is left here, and only the attribute mask lets the search stop at one.
        default:
            out.append(u"&quot;", 6);
            break;
        }
        from = p + 1;
    }
    // Copies what follows the last special character, or the whole input if there was none. "a<b"
    // is written as "a", "&lt;" and then this "b".
    out.append(from, static_cast<size_t>(end - from));
}

// The entities padded to six characters, so that each is copied as one block; the room of
// six per character takes the padding.
struct CEntity {
    char16_t text[6];
    unsigned length;
};
constexpr CEntity kAmp{{u'&', u'a', u'm', u'p', u';', u' '}, 5};
constexpr CEntity kLt{{u'&', u'l', u't', u';', u' ', u' '}, 4};
constexpr CEntity kGt{{u'&', u'g', u't', u';', u' ', u' '}, 4};
constexpr CEntity kQuot{{u'&', u'q', u'u', u'o', u't', u';'}, 6};

template <unsigned long long Specials> char16_t* WriteEscaped(char16_t* out, std::u16string_view in) {
    const char16_t* const end = in.data() + in.size();
    const char16_t* from = in.data();
    for (const char16_t* p = FindSpecial<Specials>(from, end); p != end;
         p = FindSpecial<Specials>(from, end)) {
        out = WriteText(out, std::u16string_view(from, static_cast<size_t>(p - from)));
        const CEntity& entity = *p == u'&' ? kAmp : *p == u'<' ? kLt : *p == u'>' ? kGt : kQuot;
        // Six characters are always written but out advances by the real length, so the next write
        // covers the padding. For "<" at the very end, six are written and four count, which is
        // why the buffer needs six per input character.
        std::memcpy(out, entity.text, sizeof entity.text);
        out += entity.length;
        from = p + 1;
    }
    return WriteText(out, std::u16string_view(from, static_cast<size_t>(end - from)));
}

template <unsigned long long Specials> CString Escaped(const CString& text) {
    const std::u16string& in = text.Str();
    const char16_t* const end = in.data() + in.size();
    // Text with nothing to escape is returned as it is, without building a second string.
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

char16_t* WriteHtmlText(char16_t* out, std::u16string_view text) {
    return WriteEscaped<kTextSpecials>(out, text);
}

char16_t* WriteHtmlAttribute(char16_t* out, std::u16string_view text) {
    return WriteEscaped<kAttributeSpecials>(out, text);
}

CString EscapeCssString(const CString& text) {
    CString out;
    out.Str().reserve(text.Str().size());
    // A line feed becomes "\A " and "a<b" becomes "a\3C b". Without the space the "b" would be
    // read as a further hexadecimal digit. Characters above 0x7F pass through unchanged.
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
