#pragma once
// Property sheets and pages: a modal dialog with a tab per page and the OK,
// Cancel and Help buttons. A page is made when it is first shown; its data is
// exchanged when the user leaves it and on OK, and a refused exchange keeps
// the sheet open on that page.

#include "Dialog.h"

#include <vector>

constexpr DWORD PSP_HASHELP = 0x00000020;
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_HASHELP = 0x00000200;

constexpr UINT PSN_FIRST = 0u - 200u;
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0u;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1u;
constexpr UINT PSN_APPLY = PSN_FIRST - 2u;
constexpr UINT PSN_RESET = PSN_FIRST - 3u;
constexpr UINT PSN_HELP = PSN_FIRST - 5u;

struct PROPSHEETPAGEW {
    DWORD dwSize = sizeof(PROPSHEETPAGEW);
    DWORD dwFlags = 0;
};

struct PROPSHEETHEADERW {
    DWORD dwSize = sizeof(PROPSHEETHEADERW);
    DWORD dwFlags = 0;
    UINT nStartPage = 0;
};

class CPropertySheet;

class LUMIFROST_API CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(const CDialogTemplate* tmpl);
    PROPSHEETPAGEW m_psp;

    virtual BOOL OnSetActive();
    // Saves the page's data; FALSE keeps the user on the page.
    virtual BOOL OnKillActive();
    virtual void OnOK() override;
    virtual void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    CPropertySheet* GetSheet() const { return m_sheet; }
    CString Caption() const;

private:
    friend class CPropertySheet;
    CPropertySheet* m_sheet = nullptr;
};

class LUMIFROST_API CPropertySheet : public CWnd {
public:
    CPropertySheet(LPCWSTR caption, CWnd* parent = nullptr, UINT startPage = 0);
    ~CPropertySheet() override;
    PROPSHEETHEADERW m_psh;

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_active; }
    BOOL SetActivePage(int index);
    // Answers IDOK or IDCANCEL.
    virtual INT_PTR DoModal();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // What the buttons do.
    void PressOK();
    void PressCancel();
    void PressHelp();

private:
    struct Impl;
    Impl* m_impl;
    CString m_caption;
    CWnd* m_parent;
    std::vector<CPropertyPage*> m_pages;
    int m_active = -1;
    INT_PTR m_result = IDCANCEL;
    bool m_switching = false;
    void OnTabChanged(int index);
    void Activate(int index);
};
