// The asset list: the audio address of every track, then the cover of every track.

#include "Exceptions.h"
#include "publish/Publishing.h"

namespace {
// The track entry and field an asset index maps to; raises for an index outside the list.
INT_PTR TrackOfAsset(const CStringArray& tracks, int index, CTrackEntry::Field& field) {
    const INT_PTR count = tracks.GetSize();
    INT_PTR track = index;
    field = CTrackEntry::kUrl;
    if (track >= count) {
        track -= count;
        field = CTrackEntry::kCover;
    }
    if (track < 0 || track >= count) {
        AfxThrowInvalidArgException();
    }
    return track;
}
} // namespace

int AssetCount(const CStringArray& tracks) {
    return static_cast<int>(tracks.GetSize() * 2);
}

CString AssetFileName(const CStringArray& tracks, int index) {
    CTrackEntry::Field field = CTrackEntry::kUrl;
    INT_PTR track = TrackOfAsset(tracks, index, field);
    return CTrackEntry::FieldOf(tracks[track], field);
}

void SetAssetFileName(CStringArray& tracks, int index, LPCWSTR fileName) {
    CTrackEntry::Field field = CTrackEntry::kUrl;
    INT_PTR track = TrackOfAsset(tracks, index, field);
    CTrackEntry entry = CTrackEntry::Parse(tracks[track]);
    entry[field] = CString(fileName);
    tracks.SetAt(track, entry.Join());
}
