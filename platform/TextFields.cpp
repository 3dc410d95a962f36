/*
 * Cuts single fields out of separator-joined UTF-16 text and converts decimal integers to and from
 * text.
 */
#include "TextFields.h"

#include <algorithm>
#include <cstdint>

CString FormatInt(int value) {
    CString s;
    s.Format(u"%d", value);
    return s;
}

CString ExtractField(const CString& text, int index, char16_t separator) {
    if (index < 0) {
        return CString();
    }
    const std::u16string& s = text.Str();
    // For "a|b|c" and index 1, start moves from 0 to 2 and end is 3, which gives "b". Too few
    // separators give an empty text, just like an empty field.
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        size_t pos = s.find(separator, start);
        if (pos == std::u16string::npos) {
            return CString();
        }
        start = pos + 1;
    }
    size_t end = s.find(separator, start);
    return CString(s.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
}

int ParseLeadingInt(const CString& text) {
    const std::u16string& s = text.Str();
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        // The cap keeps value * 10 from overflowing on long digit runs. It lies beyond the int
        // range, so "99999999999" still ends at INT32_MAX in the clamp below.
        value = std::min(value * 10 + (s[i] - u'0'), 1LL << 32);
    }
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}
