#include "KyvaneExtension.h"
#include "web/Formatters.h"

void CKyvaneExtension::StoreBreakpointData() {
    CString value;
    value.Format(u"%d|%d|%d|%d|%d|%d", fontSize, padding, trackPaddingX, trackPaddingY, controlSize,
                 coverSize);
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
            *members[i] = ParseLeadingInt(field);
        }
    }
}
