#include "KyvaneExtension.h"
#include "ui/SettingsPage.h"
#include "ui/TracksPage.h"

#include <algorithm>
#include <iterator>

void CKyvaneExtension::Properties(HWND parent) {
    CPropertySheet sheet(u"Lumifrost Player", CWnd::FromHandle(parent), 0);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
    CLumifrostPlayerDlg tracksPage(this);
    CSettingsPage settingsPage(this);
    tracksPage.m_psp.dwFlags |= PSP_HASHELP;
    settingsPage.m_psp.dwFlags |= PSP_HASHELP;

    tracksPage.m_tracks.Copy(tracks);
    CSettingsPage& s = settingsPage;
    s.glassColor = glassColor;
    s.textMainColor = textMainColor;
    s.playlistColor = playlistColor;
    s.textMutedColor = textMutedColor;
    s.trackColor = trackColor;
    s.accentPrimaryColor = accentPrimaryColor;
    s.accentSecondaryColor = accentSecondaryColor;
    s.ambientBaseColor = ambientBaseColor;
    s.accentTertiaryColor = accentTertiaryColor;
    s.shadowColor = shadowColor;
    s.spacing = spacing;
    s.borderWidth = borderWidth;
    s.borderRadius = borderRadius;
    s.coverSize = coverSize;
    s.controlSize = controlSize;
    s.controlRadius = controlRadius;
    s.padding = padding;
    s.trackPaddingX = trackPaddingX;
    s.trackPaddingY = trackPaddingY;
    s.shadowOffsetX = shadowOffsetX;
    s.shadowOffsetY = shadowOffsetY;
    s.shadowBlur = shadowBlur;
    s.shadowAlpha = shadowAlpha;
    s.fontName = fontName;
    s.fontSize = fontSize;
    s.brandText = brandText;
    s.layout = layout;
    s.preset = preset;
    std::copy(std::begin(visible), std::end(visible), std::begin(s.visible));

    sheet.AddPage(&tracksPage);
    sheet.AddPage(&settingsPage);
    if (sheet.DoModal() != IDOK) {
        return;
    }

    tracks.Copy(tracksPage.m_tracks);
    glassColor = s.glassColor;
    textMainColor = s.textMainColor;
    playlistColor = s.playlistColor;
    textMutedColor = s.textMutedColor;
    trackColor = s.trackColor;
    accentPrimaryColor = s.accentPrimaryColor;
    accentSecondaryColor = s.accentSecondaryColor;
    ambientBaseColor = s.ambientBaseColor;
    accentTertiaryColor = s.accentTertiaryColor;
    shadowColor = s.shadowColor;
    spacing = s.spacing;
    borderWidth = s.borderWidth;
    borderRadius = s.borderRadius;
    coverSize = s.coverSize;
    controlSize = s.controlSize;
    controlRadius = s.controlRadius;
    padding = s.padding;
    trackPaddingX = s.trackPaddingX;
    trackPaddingY = s.trackPaddingY;
    shadowOffsetX = s.shadowOffsetX;
    shadowOffsetY = s.shadowOffsetY;
    shadowBlur = s.shadowBlur;
    shadowAlpha = s.shadowAlpha;
    fontName = s.fontName;
    fontSize = s.fontSize;
    brandText = s.brandText;
    layout = s.layout;
    preset = s.preset;
    std::copy(std::begin(s.visible), std::end(s.visible), std::begin(visible));

    ApplyPreset(preset);
    StoreBreakpointData();
}
