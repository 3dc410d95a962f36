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
    path.Replace(u".kvx64", u".pdf");
    path.Replace(u".kvx", u".pdf");
    path.Replace(u".ukvx", u".pdf");
    return path;
}

void OpenManual() {
    // The module's own file, not the host's; the whole path, however long.
    const CString module =
        GetModuleFileName(ModuleHandleFromAddress(reinterpret_cast<const void*>(&HelpFilePath)));
    const CString manual = HelpFilePath(module);
    ShellExecuteW(nullptr, u"open", manual, nullptr, nullptr, 1 /* SW_SHOWNORMAL */);
}
