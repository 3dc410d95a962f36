// The asset list: the audio address of every track, then the cover of every track.

#include "Exceptions.h"
#include "KyvaneExtension.h"
#include "web/Formatters.h"

namespace {
constexpr int kUrlField = 0;
constexpr int kCoverField = 3;

// The track entry and field an asset index maps to; raises for an index outside the list.
INT_PTR TrackOfAsset(const CStringArray& tracks, int index, int& field) {
    const INT_PTR count = tracks.GetSize();
    INT_PTR track = index;
    field = kUrlField;
    if (track >= count) {
        track -= count;
        field = kCoverField;
    }
    if (track < 0 || track >= count) {
        AfxThrowInvalidArgException();
    }
    return track;
}
} // namespace

int CKyvaneExtension::GetAssetCount() {
    return static_cast<int>(tracks.GetSize() * 2);
}

CString CKyvaneExtension::GetAssetFileName(int index) {
    int field = kUrlField;
    INT_PTR track = TrackOfAsset(tracks, index, field);
    return ExtractField(tracks[track], field, u'|');
}

void CKyvaneExtension::SetAssetFileName(int index, LPCWSTR fileName) {
    int field = kUrlField;
    INT_PTR track = TrackOfAsset(tracks, index, field);
    const CString& entry = tracks[track];
    CString parts[4];
    for (int i = 0; i < 4; ++i) {
        parts[i] = ExtractField(entry, i, u'|');
    }
    parts[field] = CString(fileName);
    tracks.SetAt(track, parts[0] + u"|" + parts[1] + u"|" + parts[2] + u"|" + parts[3]);
}
