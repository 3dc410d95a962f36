#pragma once
// The Settings page: every setting but the track list. The values are copies
// that the property sheet puts in before the sheet opens and takes out after OK.

#include "settings/PlayerSettings.h"
#include "ui/ColorPicker.h"
#include "ui/FontCombobox.h"
#include "ui/HelpPage.h"

class CSettingsPage : public CHelpPropertyPage, public CPlayerSettings {
public:
    explicit CSettingsPage(std::function<void()> openHelp = {});

    // The copies are the record's members (the track list passes through unedited).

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
