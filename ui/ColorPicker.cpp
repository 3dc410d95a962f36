/*
 * Draws a button with a colour swatch and an arrow, and links the palette popup to the parent
 * window. A click creates the popup, which reports back through messages to WindowProc; that
 * stores the final colour and forwards each message to the parent with the control id. The m_open
 * flag spans the time from click to outcome and keeps the button drawn as pressed.
 */
#include "ui/ColorPicker.h"
#include "ui/ColorPopup.h"

#include "Paint.h"

#include <algorithm>

CColorPicker::CColorPicker() : m_color(GetSysColor(COLOR_BTNFACE)), m_moreText(u"More Colors...") {}

void CColorPicker::SetColor(COLORREF color) {
    m_color = color;
    // The colour may be set before the window exists; then it is only stored.
    if (IsWindow(m_hWnd)) {
        RedrawWindow();
    }
}

void CColorPicker::PreSubclassWindow() {
    ModifyStyle(0, BS_OWNERDRAW);
    SizeToContent();
}

// The arrow is a square of side m at the right edge. With edges of 2 and thumbs of 17, m is 17,
// the height 21 and the least width 38. A wider button keeps its width.
void CColorPicker::SizeToContent() {
    const int ex = GetSystemMetrics(SM_CXEDGE);
    const int ey = GetSystemMetrics(SM_CYEDGE);
    const int a = std::max(5 * ex, GetSystemMetrics(SM_CXHTHUMB));
    const int b = std::max(5 * ey, GetSystemMetrics(SM_CYVTHUMB));
    const int m = std::max(a, b);
    CRect rect;
    GetWindowRect(&rect);
    // MoveWindow takes parent coordinates for a child, but GetWindowRect gives screen ones.
    if (CWnd* parent = GetParent()) {
        parent->ScreenToClient(&rect);
    }
    const int width = std::max(rect.Width(), 2 * (ex + m));
    const int height = m + 2 * ey;
    MoveWindow(rect.left, rect.top, width, height, TRUE);
    m_arrowRect = CRect(width - m - ex, ey, width - ex, height - ey);
}

void CColorPicker::DrawItem(DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    const CRect rect = item->rcItem;
    UINT state = item->itemState;
    if (m_open) {
        state |= ODS_SELECTED;
    }
    const bool pushed = (state & ODS_SELECTED) != 0;
    const bool disabled = (state & ODS_DISABLED) != 0;

    if (m_theme.IsLoaded() && m_theme.IsAppThemed()) {
        CWnd* main = AfxGetMainWnd();
        if (HTHEME theme = m_theme.OpenThemeData(main ? main->m_hWnd : m_hWnd, u"COMBOBOX")) {
            (void)theme;
            m_theme.DrawThemeBackground(dc, 1, pushed ? 3 : 1, &m_arrowRect, &m_arrowRect);
        }
    } else {
        RECT arrow = m_arrowRect;
        DrawFrameControl(dc, &arrow, DFC_SCROLL,
                         DFCS_SCROLLDOWN | (pushed ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
    }

    HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, &rect, shadow);
    DeleteObject(shadow);

    CRect swatch = rect;
    swatch.DeflateRect(3, 3);
    swatch.right -= m_arrowRect.Width();
    swatch.bottom += 1;
    // CLR_DEFAULT is a marker, not a colour to paint with.
    const COLORREF fill = (disabled || m_color == CLR_DEFAULT) ? GetSysColor(COLOR_BTNFACE) : m_color;
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc, &swatch, brush);
    DeleteObject(brush);

    if (state & ODS_FOCUS) {
        swatch.DeflateRect(1, 1);
        DrawFocusRect(dc, &swatch);
    }
}

BOOL CColorPicker::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        OnClicked();
        if (result) {
            *result = 0;
        }
        // TRUE marks the click as handled, so the parent gets the CPICK_* messages instead of
        // BN_CLICKED.
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, result);
}

void CColorPicker::OnClicked() {
    m_open = true;
    CRect rect;
    GetWindowRect(&rect);
    // No pointer is kept: the popup deletes itself when its window is destroyed.
    new CColorPopup(CPoint(rect.left, rect.bottom), m_color, this, m_moreText);
    if (CWnd* parent = GetParent()) {
        parent->SendMessage(CPICK_DROPDOWN, m_color, static_cast<LPARAM>(GetDlgCtrlID()));
    }
}

LRESULT CColorPicker::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* parent = GetParent();
    const auto id = static_cast<LPARAM>(GetDlgCtrlID());
    switch (message) {
    case CPICK_SELCHANGE:
        if (parent) {
            parent->SendMessage(CPICK_SELCHANGE, wParam, id);
        }
        return 0;
    case CPICK_SELENDOK:
    case CPICK_SELENDCANCEL:
        // Cleared before SetColor, which repaints at once and would otherwise still draw the
        // button pressed. The parent gets the close-up message first, then the outcome.
        m_open = false;
        SetColor(static_cast<COLORREF>(wParam));
        if (parent) {
            parent->SendMessage(CPICK_CLOSEUP, wParam, id);
            parent->SendMessage(message, wParam, id);
        }
        return 0;
    default:
        return CButton::WindowProc(message, wParam, lParam);
    }
}

void DDX_PickerColor(CDataExchange* dx, int id, COLORREF& color) {
    HWND h = dx->PrepareCtrl(id);
    // Finds only a picker already attached to the control; without one the colour stays untouched.
    auto* picker = dynamic_cast<CColorPicker*>(CWnd::FromHandlePermanent(h));
    if (!picker) {
        return;
    }
    if (dx->m_bSaveAndValidate) {
        color = picker->GetColor();
    } else {
        picker->SetColor(color);
    }
}
