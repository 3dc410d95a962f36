#pragma once
// The notification override both pages of the property sheet share: the
// sheet's Help button opens the manual, then the default processing runs.

#include "PropertySheet.h"

class CKyvaneExtension;

class CHelpPropertyPage : public CPropertyPage {
public:
    CHelpPropertyPage(const CDialogTemplate* tmpl, CKyvaneExtension* owner)
        : CPropertyPage(tmpl), m_owner(owner) {}
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    CKyvaneExtension* m_owner;
};

// The manual's path for a module path: ".kvx64", then ".kvx", then ".ukvx" become
// ".pdf" wherever they occur (case-sensitive); anything else stays as it is.
CString HelpFilePath(const CString& modulePath);
