/*
 * Splits and joins track entries, and copies the six breakpoint values out of and into the full
 * settings record.
 */
#include "settings/PlayerSettings.h"

#include "TextFields.h"

CTrackEntry CTrackEntry::Parse(const CString& entry) {
    return {FieldOf(entry, kUrl), FieldOf(entry, kTitle), FieldOf(entry, kArtist), FieldOf(entry, kCover)};
}

CString CTrackEntry::FieldOf(const CString& entry, Field field) {
    // The enumerator's value is the field's position in the text, so the order of Field must match
    // the order in Join.
    return ExtractField(entry, field, u'|');
}

CString& CTrackEntry::operator[](Field field) {
    switch (field) {
    case kUrl:
        return url;
    case kTitle:
        return title;
    case kArtist:
        return artist;
    case kCover:
        // The cover is returned after the switch, so every path yields a reference to a member.
        break;
    }
    return cover;
}

CString CTrackEntry::Join() const {
    return url + u"|" + title + u"|" + artist + u"|" + cover;
}

CBreakpointValues CPlayerSettings::BreakpointValues() const {
    // Filled by position: this order must follow the member order of CBreakpointValues.
    return {fontSize, padding, trackPaddingX, trackPaddingY, controlSize, coverSize};
}

void CPlayerSettings::SetBreakpointValues(const CBreakpointValues& values) {
    fontSize = values.fontSize;
    padding = values.padding;
    trackPaddingX = values.trackPaddingX;
    trackPaddingY = values.trackPaddingY;
    controlSize = values.controlSize;
    coverSize = values.coverSize;
}
