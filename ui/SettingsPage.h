#pragma once
// The Settings page: every setting but the track list. The values are copies
// that the property sheet puts in before the sheet opens and takes out after OK.

#include "ui/ColorPicker.h"
#include "ui/FontCombobox.h"
#include "ui/HelpPage.h"

class CSettingsPage : public CHelpPropertyPage {
public:
    explicit CSettingsPage(CKyvaneExtension* owner = nullptr);

    // The copies, named as the settings they come from.
    CString fontName;
    CString brandText;
    int fontSize = 10;
    int layout = 0;
    int preset = 0;
    COLORREF glassColor = 0, textMainColor = 0, playlistColor = 0, textMutedColor = 0, trackColor = 0;
    COLORREF accentPrimaryColor = 0, accentSecondaryColor = 0, ambientBaseColor = 0, accentTertiaryColor = 0;
    COLORREF shadowColor = 0;
    int spacing = 0, borderWidth = 0, borderRadius = 0, coverSize = 0, controlSize = 0, controlRadius = 0;
    int padding = 0, trackPaddingX = 0, trackPaddingY = 0;
    int shadowOffsetX = 0, shadowOffsetY = 0, shadowBlur = 0, shadowAlpha = 0;
    int visible[16] = {};

    // The controls.
    CColorPicker m_track, m_active, m_glass, m_glow, m_accent, m_ambient, m_text, m_background, m_controls,
        m_shadow;
    CFontCombobox m_fontName;
    CComboBox m_fontSize, m_layout, m_preset;
    CSpinButtonCtrl m_spins[13];

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Control ids of the sixteen visibility check boxes, by flag index.
    static int VisibleId(int index) { return index < 4 ? 5100 + index : 5101 + index; }

private:
    void OnFontNameChange();
    void OnFontSizeChange();
    void OnLayoutChange();
    void OnPresetChange();
};
