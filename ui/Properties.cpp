/*
 * Runs the sheet on copies held by two local pages and writes them back only after OK.
 */
#include "ui/Properties.h"

#include "ui/SettingsPage.h"
#include "ui/TracksPage.h"

bool EditPlayerSettings(HWND parent, CPlayerSettings& settings, const std::function<void()>& openHelp) {
    CPropertySheet sheet(u"Lumifrost Player", CWnd::FromHandle(parent), 0);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
    CLumifrostPlayerDlg tracksPage(openHelp);
    CSettingsPage settingsPage(openHelp);
    tracksPage.m_psp.dwFlags |= PSP_HASHELP;
    settingsPage.m_psp.dwFlags |= PSP_HASHELP;

    tracksPage.m_tracks.Copy(settings.tracks);
    static_cast<CPlayerSettings&>(settingsPage) = settings;

    sheet.AddPage(&tracksPage);
    sheet.AddPage(&settingsPage);
    if (sheet.DoModal() != IDOK) {
        return false;
    }

    // Copies just the settings part of the page. The tracks follow, so this assignment cannot
    // overwrite the edited list.
    settings = settingsPage;
    settings.tracks.Copy(tracksPage.m_tracks);
    return true;
}
