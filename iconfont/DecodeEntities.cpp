/*
 * Turns the "&...;" references of a text back into the characters they stand for, in one pass from
 * left to right. Named references are looked up in a small table first, and numeric ones go
 * through ReadNumber. What has been written is not scanned again, so "&amp;lt;" comes out as
 * "&lt;".
 */
#include "iconfont/XmlDocument.h"

#include <string_view>

namespace {

struct CNamedEntity {
    std::u16string_view name; // what follows the "&", with the ";"
    char16_t character;
};

constexpr CNamedEntity NamedEntities[] = {
    {u"amp;", u'&'}, {u"lt;", u'<'}, {u"gt;", u'>'}, {u"quot;", u'"'}, {u"apos;", u'\''}, {u"nbsp;", u' '},
};

char16_t LowerAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

// Only the text is folded to lower case, so the prefix must already be in lower case, as the
// table's names are: "&AMP;" matches "amp;".
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (LowerAscii(text[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool IsBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Reads an unsigned decimal number as "%lu" does (blanks, then an optional sign). Only the
// low 16 bits matter, and they do not depend on how a wider accumulator would overflow.
bool ReadNumber(std::u16string_view text, char16_t& low16) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    uint16_t value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // The cast drops the high bits at each step: "65601" passes through 6560 and ends as 65601
        // - 65536 = 65, the letter "A".
        value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(text[i] - u'0'));
        any = true;
    }
    if (negative) {
        value = static_cast<uint16_t>(0u - value);
    }
    low16 = static_cast<char16_t>(value);
    return any;
}

} // namespace

CString DecodeEntities(const CString& text) {
    const std::u16string_view s = text.Str();
    std::u16string out;
    // Each step writes at most one character for what it consumes, so the output cannot outgrow
    // the input.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != u'&') {
            out.push_back(s[i++]);
            continue;
        }
        const std::u16string_view rest = s.substr(i + 1);
        if (rest.empty()) {
            break; // a trailing "&" is dropped
        }
        bool named = false;
        for (const CNamedEntity& entity : NamedEntities) {
            if (StartsWithNoCase(rest, entity.name)) {
                out.push_back(entity.character);
                i += 1 + entity.name.size();
                named = true;
                break;
            }
        }
        if (named) {
            continue;
        }
        if (rest[0] != u'#') {
            out.push_back(u'&');
            ++i;
            continue;
        }
        const std::u16string_view number = rest.substr(1);
        if (number.empty()) {
            break;
        }
        char16_t ch = 0;
        if (ReadNumber(number, ch)) {
            out.push_back(ch);
        }
        const size_t semicolon = number.find(u';');
        if (semicolon == std::u16string_view::npos) {
            break;
        }
        // Two for "&#", the index of ";" within the number, and one to pass it: in "&#65;" that
        // index is 2, so i moves on by 5.
        i += 2 + semicolon + 1;
    }
    return CString(std::move(out));
}
