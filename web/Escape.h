#pragma once
// Escaping of user text that the generators place into HTML and CSS.

#include "CString.h"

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
// The text copied from out on; the end of it.
inline char16_t* WriteText(char16_t* out, std::u16string_view text) {
    std::char_traits<char16_t>::copy(out, text.data(), text.size());
    return out + text.size();
}
// Body of a double-quoted CSS string. The quote and backslash get a backslash;
// line breaks, other control characters and "<" (which could end the page's
// style element) become hexadecimal escapes, so the name reads the same to CSS.
CString EscapeCssString(const CString& text);
