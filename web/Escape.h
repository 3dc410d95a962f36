#pragma once
// Escaping of user text that the generators place into HTML and CSS.

#include "CString.h"

// Element text: "&", "<" and ">".
CString EscapeHtmlText(const CString& text);
// Double-quoted attribute value: "&", "<", ">" and the double quote.
CString EscapeHtmlAttribute(const CString& text);
// Body of a double-quoted CSS string. The quote and backslash get a backslash;
// line breaks, other control characters and "<" (which could end the page's
// style element) become hexadecimal escapes, so the name reads the same to CSS.
CString EscapeCssString(const CString& text);
