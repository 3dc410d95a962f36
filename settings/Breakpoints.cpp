#include <algorithm>

#include "web/Formatters.h"
#include "KyvaneExtension.h"

namespace {
// C-style decimal conversion: leading blanks, an optional sign, digits up to the
// first other character; no digits gives 0. Out-of-range values saturate, as strtol does.
int ParseDecimal(const CString& text) {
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
        value = std::min(value * 10 + (s[i] - u'0'), 1LL << 32);
    }
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}
} // namespace

void CKyvaneExtension::StoreBreakpointData() {
    CString value;
    value.Format(u"%d|%d|%d|%d|%d|%d", fontSize, padding, trackPaddingX, trackPaddingY, controlSize, coverSize);
    breakpointData.SetAt(FormatInt(breakpointIndex), value);
}

void CKyvaneExtension::LoadBreakpointData(int index, int /*unused*/) {
    breakpointIndex = index;
    CString value;
    if (!breakpointData.Lookup(FormatInt(index), value) || value.IsEmpty()) {
        return;
    }
    int* members[] = {&fontSize, &padding, &trackPaddingX, &trackPaddingY, &controlSize, &coverSize};
    for (int i = 0; i < 6; ++i) {
        CString field = ExtractField(value, i, u'|');
        if (!field.IsEmpty()) {
            *members[i] = ParseDecimal(field);
        }
    }
}
