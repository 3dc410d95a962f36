/*
 * Routes the sheet's Help notification to a callback and opens the manual through the shell.
 */
#include "ui/HelpPage.h"

#include "Resources.h"
#include "Shell.h"

BOOL CHelpPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == PSN_HELP && m_openHelp) {
        m_openHelp();
    }
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

CString HelpFilePath(const CString& modulePath) {
    CString path = modulePath;
    // The longest extension goes first: replacing ".kvx" earlier would turn "a.kvx64" into
    // "a.pdf64".
    path.Replace(u".kvx64", u".pdf");
    path.Replace(u".kvx", u".pdf");
    path.Replace(u".ukvx", u".pdf");
    return path;
}

void OpenManual(const CString& modulePath) {
    const CString manual = HelpFilePath(modulePath);
    ShellExecuteW(nullptr, u"open", manual, nullptr, nullptr, 1 /* SW_SHOWNORMAL */);
}
