/*
 * Edits a player's settings through a page that is itself a CPlayerSettings, so the controls work
 * directly on inherited members. DoDataExchange carries the numbers, brand text, check boxes and
 * colours between members and controls. The combo box choices stay outside that exchange:
 * OnInitDialog selects the entries, and OnCommand passes each change to a handler that stores it
 * at once. Choosing a preset has to update both the colour members and the pickers, or the next
 * exchange would bring the old colours back.
 */
#include "ui/SettingsPage.h"
#include "ui/DialogTemplates.h"

#include "settings/Presets.h"

#include <cstdlib>

namespace {

// Ties an edit box and its up-down to one integer member, so that loops can serve every number on
// the page.
struct CNumberBox {
    int edit;
    int spin;
    int lower;
    int upper;
    int CSettingsPage::*value;
};

// The row index is also the index into m_spins. The bounds go to the up-downs in OnInitDialog.
const CNumberBox kNumbers[13] = {
    {5088, 5089, 0, 20, &CSettingsPage::borderWidth},
    {5092, 5093, 40, 999, &CSettingsPage::coverSize},
    {5062, 5065, 0, 99, &CSettingsPage::padding},
    {5030, 5032, 0, 999, &CSettingsPage::borderRadius},
    {5078, 5079, 0, 100, &CSettingsPage::spacing},
    {5070, 5071, 0, 99, &CSettingsPage::trackPaddingX},
    {5072, 5073, 0, 99, &CSettingsPage::trackPaddingY},
    {5034, 5035, 12, 128, &CSettingsPage::controlSize},
    {5031, 5033, 0, 999, &CSettingsPage::controlRadius},
    {609, 611, -255, 255, &CSettingsPage::shadowOffsetX},
    {610, 612, -255, 255, &CSettingsPage::shadowOffsetY},
    {1006, 615, 0, 255, &CSettingsPage::shadowAlpha},
    {1005, 614, 0, 255, &CSettingsPage::shadowBlur},
};

constexpr int kFontSizes[] = {6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 18, 20,
                              22, 24, 26, 28, 32, 36, 40, 48, 56, 64, 72, 80, 96};

constexpr int kFontName = 5043;
constexpr int kFontSize = 5042;
constexpr int kLayout = 5096;
constexpr int kPreset = 5097;
constexpr int kBrandText = 5119;

} // namespace

CSettingsPage::CSettingsPage(std::function<void()> openHelp)
    : CHelpPropertyPage(&kSettingsTemplate, std::move(openHelp)) {}

void CSettingsPage::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, 160, m_track);
    DDX_Control(dx, 161, m_active);
    DDX_Control(dx, 151, m_glass);
    DDX_Control(dx, 5118, m_glow);
    DDX_Control(dx, 162, m_accent);
    DDX_Control(dx, 5117, m_ambient);
    DDX_Control(dx, 156, m_text);
    DDX_Control(dx, 154, m_background);
    DDX_Control(dx, 164, m_controls);
    DDX_Control(dx, 153, m_shadow);
    DDX_Control(dx, kFontName, m_fontName);
    DDX_Control(dx, kFontSize, m_fontSize);
    DDX_Control(dx, kLayout, m_layout);
    DDX_Control(dx, kPreset, m_preset);
    for (int i = 0; i < 13; ++i) {
        DDX_Control(dx, kNumbers[i].spin, m_spins[i]);
    }
    // The member pointer picks the field: the first row moves borderWidth to or from edit box
    // 5088.
    for (const CNumberBox& box : kNumbers) {
        DDX_Text(dx, box.edit, this->*box.value);
    }
    DDX_Text(dx, kBrandText, brandText);
    for (int i = 0; i < 16; ++i) {
        DDX_Check(dx, VisibleId(i), visible[i]);
    }
    DDX_PickerColor(dx, 160, trackColor);
    DDX_PickerColor(dx, 161, accentPrimaryColor);
    DDX_PickerColor(dx, 151, glassColor);
    DDX_PickerColor(dx, 5118, accentTertiaryColor);
    DDX_PickerColor(dx, 162, accentSecondaryColor);
    DDX_PickerColor(dx, 5117, ambientBaseColor);
    DDX_PickerColor(dx, 156, textMutedColor);
    DDX_PickerColor(dx, 154, playlistColor);
    DDX_PickerColor(dx, 164, textMainColor);
    DDX_PickerColor(dx, 153, shadowColor);
}

BOOL CSettingsPage::OnInitDialog() {
    // The base call comes first, because the controls used below must already be attached.
    CHelpPropertyPage::OnInitDialog();

    for (const char16_t* name : kPresetNames) {
        m_preset.AddString(name);
    }
    // The cast catches negative values as well: -1 becomes 4294967295, which is above 5, and falls
    // back to preset 0.
    if (static_cast<unsigned>(preset) > 5) {
        preset = 0;
    }
    m_preset.SetCurSel(preset);

    m_layout.AddString(u"Full");
    m_layout.AddString(u"Compact");
    if (static_cast<unsigned>(layout) > 1) {
        layout = 0;
    }
    m_layout.SetCurSel(layout);

    // Only what the box shows falls back; the setting keeps its name until the user picks one.
    if (m_fontName.SelectString(-1, fontName) == CB_ERR) {
        m_fontName.SelectString(0, u"Arial");
    }

    // A stored size that is not in the list, such as 17, leaves this at CB_ERR. The box then shows
    // no selection, and fontSize keeps 17 until the user picks another.
    int selected = CB_ERR;
    for (int size : kFontSizes) {
        CString text;
        text.Format(u"%d", size);
        const int index = m_fontSize.AddString(text);
        if (size == fontSize) {
            selected = index;
        }
    }
    m_fontSize.SetCurSel(selected);

    // An up-down starts out with a range from 100 down to 0, where the up arrow lowers the value,
    // so each one needs its range set.
    for (int i = 0; i < 13; ++i) {
        m_spins[i].SetRange32(kNumbers[i].lower, kNumbers[i].upper);
    }
    return TRUE;
}

BOOL CSettingsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The high word holds the notification code and the low word the control id; other commands go
    // on to the base class.
    if (HIWORD(wParam) == CBN_SELCHANGE) {
        switch (LOWORD(wParam)) {
        case kFontName:
            OnFontNameChange();
            return TRUE;
        case kFontSize:
            OnFontSizeChange();
            return TRUE;
        case kLayout:
            OnLayoutChange();
            return TRUE;
        case kPreset:
            OnPresetChange();
            return TRUE;
        default:
            break;
        }
    }
    return CHelpPropertyPage::OnCommand(wParam, lParam);
}

void CSettingsPage::OnFontNameChange() {
    const int index = m_fontName.GetCurSel();
    if (index != CB_ERR) {
        m_fontName.GetLBText(index, fontName);
    }
}

void CSettingsPage::OnFontSizeChange() {
    const int index = m_fontSize.GetCurSel();
    if (index != CB_ERR) {
        CString text;
        m_fontSize.GetLBText(index, text);
        // The entry was written with "%d" in OnInitDialog, so it converts back to the same number.
        fontSize = std::atoi(text.ToUtf8().c_str());
    }
}

void CSettingsPage::OnLayoutChange() {
    const int index = m_layout.GetCurSel();
    layout = index == CB_ERR ? 0 : index;
}

void CSettingsPage::OnPresetChange() {
    const int index = m_preset.GetCurSel();
    preset = index == CB_ERR ? 0 : index;
    CPresetColors colors{};
    // An index without preset colours keeps the current ones, though the new preset number is
    // already stored.
    if (!LookupPreset(preset, colors)) {
        return;
    }
    AssignPresetColors(colors, *this);
    m_glass.SetColor(glassColor);
    m_background.SetColor(playlistColor);
    m_text.SetColor(textMutedColor);
    m_controls.SetColor(textMainColor);
    m_track.SetColor(trackColor);
    m_active.SetColor(accentPrimaryColor);
    m_accent.SetColor(accentSecondaryColor);
    m_ambient.SetColor(ambientBaseColor);
    m_glow.SetColor(accentTertiaryColor);
}
