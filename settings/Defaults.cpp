/*
 * Resets a settings record to its defaults and applies colour presets. Default values come from a
 * default-constructed record, copied member by member as the settings table directs, so they are
 * written down in one place only; the sample tracks are added afterwards.
 */
#include "settings/Defaults.h"

#include "settings/Presets.h"
#include "settings/SettingsRecord.h"
#include "settings/SettingsTable.h"

namespace {
// The url and cover are paths with a leading slash, since the media origin is put in front of them
// without a separator.
struct SampleTrack {
    const char16_t* url;
    const char16_t* title;
    const char16_t* artist;
    const char16_t* cover;
};

constexpr SampleTrack kSampleTracks[] = {
    {u"/support/audio/audio-demo-01.mp3", u"Crystal Horizons", u"The Glassworks",
     u"/support/audio/cover-art-06.jpg"},
    {u"/support/audio/audio-demo-02.mp3", u"Prism Light", u"Lucent Avenue",
     u"/support/audio/cover-art-07.jpg"},
    {u"/support/audio/audio-demo-03.mp3", u"Silvered Echoes", u"Mirror Static",
     u"/support/audio/cover-art-08.jpg"},
    {u"/support/audio/audio-demo-04.mp3", u"Frosted Dreams", u"Crystal Veil",
     u"/support/audio/cover-art-09.jpg"},
    {u"/support/audio/audio-demo-05.mp3", u"Glass Cathedral", u"Prismatic Choir",
     u"/support/audio/cover-art-10.jpg"},
};
} // namespace

void SetDefaultSettings(CPlayerSettings& settings) {
    static const CPlayerSettings kDefaults;
    for (const SettingInfo& s : Settings()) {
        switch (s.kind) {
        case SettingKind::Text:
            settings.*(s.text) = kDefaults.*(s.text);
            break;
        case SettingKind::Int:
        case SettingKind::Flag:
            NumberOf(settings, s) = NumberOf(kDefaults, s);
            break;
        case SettingKind::Colour:
            settings.*(s.colour) = kDefaults.*(s.colour);
            break;
        // The track list is not copied from the defaults, where it is empty; the loop below fills
        // it.
        case SettingKind::Tracks:
            break;
        }
    }

    const CString origin(kSampleMediaOrigin);
    for (const SampleTrack& t : kSampleTracks) {
        // Tracks are appended, so entries already in the list stay in front of the five samples.
        settings.tracks.Add(CTrackEntry{origin + t.url, t.title, t.artist, origin + t.cover}.Join());
    }
}

bool ApplyPresetColors(CPlayerSettings& settings, int presetIndex) {
    CPresetColors c{};
    // An index that the lookup rejects leaves the settings untouched.
    if (!LookupPreset(presetIndex, c)) {
        return false;
    }
    AssignPresetColors(c, settings);
    return true;
}
