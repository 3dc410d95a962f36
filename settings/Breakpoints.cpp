/*
 * Converts the six per-breakpoint values to and from one "|"-separated record and files it in a
 * string map under the breakpoint's index. Writing and reading both rely on the same field order,
 * so a change to one must be made in the other.
 */
#include "settings/SettingsRecord.h"

#include "TextFields.h"

CString FormatBreakpointRecord(const CBreakpointValues& v) {
    CString value;
    value.Format(u"%d|%d|%d|%d|%d|%d", v.fontSize, v.padding, v.trackPaddingX, v.trackPaddingY, v.controlSize,
                 v.coverSize);
    return value;
}

void ReadBreakpointRecord(const CString& value, CBreakpointValues& v) {
    int* members[] = {&v.fontSize,      &v.padding,     &v.trackPaddingX,
                      &v.trackPaddingY, &v.controlSize, &v.coverSize};
    for (int i = 0; i < 6; ++i) {
        // An empty field leaves its member alone: "12||20" sets fontSize to 12 and trackPaddingX
        // to 20 and keeps the other four.
        CString field = ExtractField(value, i, u'|');
        if (!field.IsEmpty()) {
            *members[i] = ParseLeadingInt(field);
        }
    }
}

void StoreBreakpointValues(const CPlayerSettings& settings, CMapStringToString& data, int index) {
    data.SetAt(FormatInt(index), FormatBreakpointRecord(settings.BreakpointValues()));
}

void LoadBreakpointValues(CPlayerSettings& settings, const CMapStringToString& data, int index) {
    CString value;
    if (!data.Lookup(FormatInt(index), value) || value.IsEmpty()) {
        return;
    }
    CBreakpointValues values = settings.BreakpointValues();
    ReadBreakpointRecord(value, values);
    settings.SetBreakpointValues(values);
}
