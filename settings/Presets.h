#pragma once
// The colour presets: one record of nine colours per preset.

#include "Types.h"

struct CPresetColors {
    COLORREF glass;
    COLORREF playlist;
    COLORREF textMuted;
    COLORREF textMain;
    COLORREF track;
    COLORREF accentPrimary;
    COLORREF accentSecondary;
    COLORREF ambientBase;
    COLORREF accentTertiary;
};

// Fills colors and answers true when index names a preset (1 to 5); 0 is "Custom".
bool LookupPreset(int index, CPresetColors& colors);

// Writes the nine colours into a record that names them as the settings do
// (the extension object, or the Settings page's copies).
template <typename Settings> void AssignPresetColors(const CPresetColors& colors, Settings& target) {
    target.glassColor = colors.glass;
    target.playlistColor = colors.playlist;
    target.textMutedColor = colors.textMuted;
    target.textMainColor = colors.textMain;
    target.trackColor = colors.track;
    target.accentPrimaryColor = colors.accentPrimary;
    target.accentSecondaryColor = colors.accentSecondary;
    target.ambientBaseColor = colors.ambientBase;
    target.accentTertiaryColor = colors.accentTertiary;
}

// Names in list order, index 0 to 5.
constexpr const char16_t* kPresetNames[] = {u"Custom", u"Midnight", u"Graphite", u"Light", u"Crimson", u"Glass"};
constexpr int kPresetCount = 6;
