#include "web/Escape.h"

namespace {
// The stretches between special characters are copied in one go; most texts have none.
CString EscapeHtml(const CString& text, bool quotes) {
    const std::u16string& in = text.Str();
    const char16_t* specials = quotes ? u"&<>\"" : u"&<>";
    size_t special = in.find_first_of(specials);
    if (special == std::u16string::npos) {
        return text;
    }
    CString out;
    std::u16string& o = out.Str();
    o.reserve(in.size() + 16);
    size_t from = 0;
    while (special != std::u16string::npos) {
        o.append(in, from, special - from);
        switch (in[special]) {
        case u'&':
            o.append(u"&amp;");
            break;
        case u'<':
            o.append(u"&lt;");
            break;
        case u'>':
            o.append(u"&gt;");
            break;
        default:
            o.append(u"&quot;");
            break;
        }
        from = special + 1;
        special = in.find_first_of(specials, from);
    }
    o.append(in, from, std::u16string::npos);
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
