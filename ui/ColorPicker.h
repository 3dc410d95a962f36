#pragma once
// A push button that shows a colour swatch with a drop-down arrow; a click
// opens the palette popup, whose outcome the picker stores and passes on to
// its parent with the CPICK_* messages (wParam: the colour, lParam: the id).

#include "Dialog.h"
#include "ui/VisualTheme.h"

constexpr UINT CPICK_SELCHANGE = WM_USER + 1001;
constexpr UINT CPICK_DROPDOWN = WM_USER + 1002;
constexpr UINT CPICK_CLOSEUP = WM_USER + 1003;
constexpr UINT CPICK_SELENDOK = WM_USER + 1004;
constexpr UINT CPICK_SELENDCANCEL = WM_USER + 1005;

class CColorPicker : public CButton {
public:
    CColorPicker();

    COLORREF GetColor() const { return m_color; }
    // Stores the colour and repaints at once when the button exists.
    void SetColor(COLORREF color);
    bool IsOpen() const { return m_open; }
    const CRect& ArrowRect() const { return m_arrowRect; }

    void PreSubclassWindow() override;
    void DrawItem(DRAWITEMSTRUCT* item) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnClicked();
    void SizeToContent();

    COLORREF m_color;
    bool m_open = false;
    CRect m_arrowRect;
    CString m_moreText;
    CVisualTheme m_theme;
};

// Data exchange of a picker bound to the control id (attached before, with DDX_Control).
void DDX_PickerColor(CDataExchange* dx, int id, COLORREF& color);
