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
// Body of a double-quoted CSS string. The quote and backslash get a backslash;
// line breaks, other control characters and "<" (which could end the page's
// style element) become hexadecimal escapes, so the name reads the same to CSS.
CString EscapeCssString(const CString& text);
