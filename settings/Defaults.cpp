#include "settings/Defaults.h"

#include "KyvaneExtension.h"
#include "settings/Presets.h"

namespace {
struct SampleTrack {
    const char16_t* url;
    const char16_t* title;
    const char16_t* artist;
    const char16_t* cover;
};

constexpr SampleTrack kSampleTracks[] = {
    {u"/support/audio/audio-demo-01.mp3", u"Crystal Horizons", u"The Glassworks", u"/support/audio/cover-art-06.jpg"},
    {u"/support/audio/audio-demo-02.mp3", u"Prism Light", u"Lucent Avenue", u"/support/audio/cover-art-07.jpg"},
    {u"/support/audio/audio-demo-03.mp3", u"Silvered Echoes", u"Mirror Static", u"/support/audio/cover-art-08.jpg"},
    {u"/support/audio/audio-demo-04.mp3", u"Frosted Dreams", u"Crystal Veil", u"/support/audio/cover-art-09.jpg"},
    {u"/support/audio/audio-demo-05.mp3", u"Glass Cathedral", u"Prismatic Choir", u"/support/audio/cover-art-10.jpg"},
};
} // namespace

void CKyvaneExtension::SetDefaults() {
    glassColor = 0x191414;
    glassOpacity = 40;
    textMainColor = 0xFFFFFF;
    playlistColor = 0xFFFFFF;
    textMutedColor = 0xAAA1A1;
    trackColor = 0xFFFFFF;
    accentPrimaryColor = 0xFFF000;
    accentSecondaryColor = 0xFF00BD;
    ambientBaseColor = 0x0B0909;
    accentTertiaryColor = 0x5500FF;
    spacing = 30;
    barThickness = 16;
    borderWidth = 0;
    borderRadius = 30;
    coverSize = 280;
    controlSize = 40;
    controlRadius = 35;
    padding = 30;
    trackPaddingX = 15;
    trackPaddingY = 15;
    shadowColor = 0x000000;
    shadowOffsetX = 0;
    shadowOffsetY = 8;
    shadowBlur = 32;
    shadowAlpha = 120;
    displayMode = 1;
    layout = 0;
    preset = 0;

    fontName = u"Poppins";
    brandText = u"Lumifrost Player";
    fontSize = 10;

    iconFontFamily = u"Font Awesome";
    iconPlay = u"play";
    iconPause = u"pause";
    iconPrevious = u"step-backward";
    iconNext = u"step-forward";

    for (int& v : visible) {
        v = 1;
    }

    const CString origin(kSampleMediaOrigin);
    for (const SampleTrack& t : kSampleTracks) {
        tracks.Add(origin + t.url + u"|" + t.title + u"|" + t.artist + u"|" + origin + t.cover);
    }

    StoreBreakpointData();
}

void CKyvaneExtension::ApplyPreset(int presetIndex) {
    CPresetColors c{};
    if (!LookupPreset(presetIndex, c)) {
        return;
    }
    AssignPresetColors(c, *this);
}
