#pragma once
// Dialogs from templates, modal dialogs and dialog data exchange.
// A template is data in dialog units; they become pixels through the base units
// of the template's font at the system's resolution, as on Windows.

#include "Controls.h"
#include "Window.h"

struct CDialogItem {
    const char16_t* className; // WC_BUTTON, WC_EDIT, ...
    const char16_t* text;
    WORD id;
    short x, y, cx, cy;
    DWORD style;
    DWORD exStyle = 0;
};

struct CDialogTemplate {
    WORD id;
    DWORD style;
    short x, y, cx, cy;
    const char16_t* caption;
    WORD pointSize;
    const char16_t* faceName;
    const CDialogItem* items;
    int itemCount;
};

// The template's font at the system resolution: the face itself when installed,
// else the application's sans-serif face, at MulDiv(points, dpi, 72) pixels.
LUMIFROST_API LOGFONTW DialogFont(const CDialogTemplate& tmpl);
// Average character width and height of the font, as GetDialogBaseUnits measures them.
LUMIFROST_API SIZE DialogBaseUnits(const LOGFONTW& font);
// Dialog units to pixels with the base units: x·cx/4, y·cy/8.
LUMIFROST_API RECT DialogUnitsToPixels(const RECT& units, SIZE baseUnits);

// Raised by a failed exchange; UpdateData catches it.
struct LUMIFROST_API CUserException {};

class CDialog;

class LUMIFROST_API CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Gives the focus to the last prepared control (selecting an edit box's text) and throws.
    [[noreturn]] void Fail();

private:
    HWND m_last = nullptr;
    bool m_lastIsEdit = false;
};

LUMIFROST_API void DDX_Text(CDataExchange* dx, int id, CString& value);
// Integers are written with "%d"; on saving, text that is not a whole decimal
// integer within the int range (blanks around it allowed) shows the message
// asking for an integer and fails.
LUMIFROST_API void DDX_Text(CDataExchange* dx, int id, int& value);
LUMIFROST_API void DDX_Check(CDataExchange* dx, int id, int& value);
LUMIFROST_API void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class LUMIFROST_API CDialog : public CWnd {
public:
    explicit CDialog(const CDialogTemplate* tmpl, CWnd* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog modally, owned by the parent (or the active window); answers IDOK or IDCANCEL.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void MapDialogRect(LPRECT rect) const;
    const CDialogTemplate* Template() const { return m_template; }
    // The size of the template in pixels.
    SIZE TemplateSize() const;

    // Makes the template's window as a child of host (a property page) and initialises it.
    BOOL CreateChild(QWidget* host);

protected:
    BOOL CreateControls();
    const CDialogTemplate* m_template;
    CWnd* m_pParentWnd;
    LOGFONTW m_font{};
    SIZE m_baseUnits{};
    INT_PTR m_nModalResult = -1;
};
