#pragma once
// The notification override both pages of the property sheet share: the
// sheet's Help button opens the manual, then the default processing runs.

#include "PropertySheet.h"

#include <functional>

class CHelpPropertyPage : public CPropertyPage {
public:
    CHelpPropertyPage(const CDialogTemplate* tmpl, std::function<void()> openHelp)
        : CPropertyPage(tmpl), m_openHelp(std::move(openHelp)) {}
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    std::function<void()> m_openHelp;
};

// The manual's path for a module path: ".kvx64", then ".kvx", then ".ukvx" become
// ".pdf" wherever they occur (case-sensitive); anything else stays as it is.
CString HelpFilePath(const CString& modulePath);
// Opens the manual beside the module file with the shell's "open" verb.
void OpenManual(const CString& modulePath);
