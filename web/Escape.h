#pragma once
// Escaping of user text that the generators place into HTML and CSS.

#include "CString.h"

#include <cstring>
#include <string>
#include <string_view>

// Element text: "&", "<" and ">".
CString EscapeHtmlText(const CString& text);
// Double-quoted attribute value: "&", "<", ">" and the double quote.
CString EscapeHtmlAttribute(const CString& text);
// The same escapes written onto the end of a text being built, with no text of their own.
void AppendHtmlText(std::u16string& out, std::u16string_view text);
void AppendHtmlAttribute(std::u16string& out, std::u16string_view text);
// The same written from out on, which has room for six characters per character of the
// text; the end of what was written.
char16_t* WriteHtmlText(char16_t* out, std::u16string_view text);
char16_t* WriteHtmlAttribute(char16_t* out, std::u16string_view text);
// The text copied from out on; the end of it. The texts are mostly short: they are copied
// here in blocks that may overlap rather than by a call.
inline char16_t* WriteText(char16_t* out, std::u16string_view text) {
    const char16_t* const in = text.data();
    const size_t n = text.size();
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(out + i, in + i, 16);
        }
        std::memcpy(out + n - 8, in + n - 8, 16);
    } else if (n >= 4) {
        std::memcpy(out, in, 8);
        std::memcpy(out + n - 4, in + n - 4, 8);
    } else if (n > 0) {
        out[0] = in[0];
        out[n / 2] = in[n / 2];
        out[n - 1] = in[n - 1];
    }
    return out + n;
}
// Body of a double-quoted CSS string. The quote and backslash get a backslash;
// line breaks, other control characters and "<" (which could end the page's
// style element) become hexadecimal escapes, so the name reads the same to CSS.
CString EscapeCssString(const CString& text);
