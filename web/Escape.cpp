#include "web/Escape.h"

namespace {
CString EscapeHtml(const CString& text, bool quotes) {
    CString out;
    out.Str().reserve(text.Str().size());
    for (char16_t ch : text.Str()) {
        switch (ch) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            if (quotes) {
                out += u"&quot;";
            } else {
                out += ch;
            }
            break;
        default:
            out += ch;
        }
    }
    return out;
}
} // namespace

CString EscapeHtmlText(const CString& text) {
    return EscapeHtml(text, false);
}

CString EscapeHtmlAttribute(const CString& text) {
    return EscapeHtml(text, true);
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
