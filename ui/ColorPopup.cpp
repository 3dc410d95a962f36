/*
 * Shows a grid of named colours with a More Colors entry below it, and reports the user's choice
 * to the picker that opened it. Mouse and arrow keys both go through ChangeSelection, which moves
 * the highlight and sends a preview; release, Enter, Space, Escape and switching to another
 * application end in EndSelection, which sends the outcome and destroys the window. Selected items
 * are indexes into the colour table, or kMoreColors or kNone. The object lives on the heap and is
 * deleted with its window, so nothing may use it after EndSelection.
 */
#include "ui/ColorPopup.h"
#include "ui/ColorPicker.h"
#include "ui/ColorTable.h"

#include "CommonDialogs.h"
#include "Paint.h"

#include <QWidget>

#include <algorithm>

namespace {

constexpr COLORREF kHighlightFill = 0xC2F1FC;  // #FCF1C2
constexpr COLORREF kHighlightFrame = 0x3695F2; // #F29536

void Fill(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Frame(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

} // namespace

CColorPopup::CColorPopup(CPoint point, COLORREF color, CColorPicker* picker, LPCWSTR moreText)
    : m_picker(picker), m_moreText(moreText ? moreText : u""), m_initialColor(color), m_currentColor(color) {
    m_dpi = GetSystemDpi();
    m_boxSize = Scaled(18);
    m_margin = Scaled(GetSystemMetrics(SM_CXEDGE));
    // The swatch needs at least 5 scaled units inside its margins. With a margin of 2 at 96 dpi,
    // 18 - 4 - 2 leaves 12 and the box stays; a margin of 7 would leave 2, so the box grows to 14
    // + 2 + 5 = 21.
    if (m_boxSize - 2 * m_margin - Scaled(2) < Scaled(5)) {
        m_boxSize = 2 * m_margin + Scaled(2) + Scaled(5);
    }
    NONCLIENTMETRICSW metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    m_font = metrics.lfMessageFont;
    // Class styles save-bits, class DC and redraw on resize, the window colour as background:
    // Qt keeps a backing store for every window, so only the background remains to be given.
    if (!CreateEx(0, u"ColorPopup", u"", WS_POPUP | WS_VISIBLE,
                  CRect(point.x, point.y, point.x + 100, point.y + 100), picker, 0)) {
        delete this;
        return;
    }
    SetFont(m_font);
    // Needs m_font, m_margin and m_boxSize, all set above, to measure the text and lay out the
    // cells.
    SetWindowSize(point);
    CreateToolTips();
    FindChosenItem();
    // With the capture, a button release outside the window still arrives here and can cancel the
    // popup.
    SetCapture();
}

// Rounds to the nearest pixel: 18 at 120 dpi is 22.5 and gives 23. Scales under 1.1 count as 1, so
// 100 dpi changes nothing.
int CColorPopup::Scaled(int n) const {
    if (m_dpi == 96) {
        return n;
    }
    double s = m_dpi / 96.0;
    if (s < 1.1) {
        s = 1.0;
    }
    return static_cast<int>(n * s + 0.5);
}

// Cells run row by row in client coordinates. With a margin of 2 and boxes of 18, index 1 starts
// at x = 20, and index kPaletteColumns at x = 2, y = 20.
CRect CColorPopup::CellRect(int index) const {
    const int row = index / kPaletteColumns;
    const int column = index % kPaletteColumns;
    const int left = m_margin + column * m_boxSize;
    const int top = m_margin + row * m_boxSize;
    return CRect(left, top, left + m_boxSize, top + m_boxSize);
}

void CColorPopup::SetWindowSize(const CPoint& point) {
    const SIZE text = MeasureText(m_font, m_moreText);
    const int tw = text.cx + 2 * m_margin;
    const int th = text.cy + 4 * m_margin + Scaled(2);
    // Rounded up, so that a partly filled last row gets its full height.
    m_rows = kNamedColorCount / kPaletteColumns + (kNamedColorCount % kPaletteColumns ? 1 : 0);
    CRect rect(point.x, point.y, point.x + kPaletteColumns * m_boxSize + 2 * m_margin,
               point.y + m_rows * m_boxSize + 2 * m_margin);
    if (tw > rect.Width()) {
        rect.right = rect.left + tw;
    }
    const int height = rect.Height();
    // In client coordinates, starting right below the grid; the window then ends two margins below
    // this box.
    m_moreRect = CRect(m_margin, height, rect.Width() - m_margin, height + m_margin + th);
    rect.bottom += 3 * m_margin + th;

    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (rect.right > screenWidth) {
        rect.OffsetRect(screenWidth - rect.right, 0);
    }
    // Checked after the right edge, so a window wider than the screen keeps its left side visible.
    if (rect.left < 0) {
        rect.OffsetRect(-rect.left, 0);
    }
    if (rect.bottom > screenHeight) {
        CRect picker;
        m_picker->GetWindowRect(&picker);
        // The window opens at the picker's lower edge. Moving it up by both heights puts its
        // bottom on the picker's top, so the button stays uncovered.
        rect.OffsetRect(0, -(rect.Height() + picker.Height()));
    }
    MoveWindow(&rect, TRUE);
    // Kept in screen coordinates for the hit test in OnLButtonUp.
    m_windowRect = rect;
}

void CColorPopup::CreateToolTips() {
    if (!m_toolTip.Create(this)) {
        return;
    }
    for (int i = 0; i < kNamedColorCount; ++i) {
        const CRect cell = CellRect(i);
        m_toolTip.AddTool(this, kNamedColors[i].name, &cell, 1);
    }
}

void CColorPopup::FindChosenItem() {
    // A starting colour that is not in the table counts as one from More Colors. If the table
    // holds a colour twice, the first entry is marked.
    m_chosen = kMoreColors;
    for (int i = 0; i < kNamedColorCount; ++i) {
        if (kNamedColors[i].color == m_initialColor) {
            m_chosen = i;
            break;
        }
    }
}

BOOL CColorPopup::PreTranslateMessage(MSG* message) {
    if (message->hwnd == m_hWnd) {
        m_toolTip.RelayEvent(message);
        // Takes the capture back if another window got it meanwhile.
        if (CWnd::GetCapture() != this) {
            SetCapture();
        }
    }
    return CWnd::PreTranslateMessage(message);
}

void CColorPopup::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CMemDC dc(paint, client);
    Fill(dc, client, GetSysColor(COLOR_WINDOW));
    for (int i = 0; i < kNamedColorCount; ++i) {
        DrawCell(dc, i);
    }
    DrawMoreColors(dc);
    Frame(dc, client, GetSysColor(COLOR_BTNSHADOW));
}

void CColorPopup::DrawCell(HDC dc, int index) {
    // Qt paints in true colour, so there is no palette to realise first.
    const CRect cell = CellRect(index);
    // The starting colour stays marked while the current item moves, so two cells can be lit at
    // once.
    const bool lit = m_current == index || m_chosen == index;
    Fill(dc, cell, lit ? kHighlightFill : GetSysColor(COLOR_WINDOW));
    if (lit) {
        Frame(dc, cell, kHighlightFrame);
    }
    CRect swatch = cell;
    // The extra pixel keeps the swatch clear of the highlight frame.
    swatch.DeflateRect(m_margin + 1, m_margin + 1);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HBRUSH brush = CreateSolidBrush(kNamedColors[index].color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, swatch.left, swatch.top, swatch.right, swatch.bottom);
    // The old objects go back first, since a pen or brush must not be deleted while selected into
    // a device context.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void CColorPopup::DrawMoreColors(HDC dc) {
    CRect box = m_moreRect;
    box.top += 2 * m_margin;
    Fill(dc, box, GetSysColor(COLOR_WINDOW));
    // Etched separator along the box's unshifted top.
    const int left = m_moreRect.left + 2 * m_margin;
    // Two margins are left free at each end of the line.
    const int right = left + m_moreRect.Width() - 4 * m_margin;
    Fill(dc, CRect(left, m_moreRect.top, right, m_moreRect.top + 1), GetSysColor(COLOR_BTNSHADOW));
    Fill(dc, CRect(left, m_moreRect.top + 1, right, m_moreRect.top + 2), GetSysColor(COLOR_BTNHIGHLIGHT));

    box.DeflateRect(1, 1);
    const bool lit = m_current == kMoreColors || m_chosen == kMoreColors;
    Fill(dc, box, lit ? kHighlightFill : GetSysColor(COLOR_WINDOW));
    if (lit) {
        Frame(dc, box, kHighlightFrame);
    }
    HFONT font = CreateFontIndirectW(&m_font);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    RECT textRect = box;
    DrawTextW(dc, m_moreText, m_moreText.GetLength(), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

void CColorPopup::RedrawItem(int item) {
    if (item == kNone) {
        return;
    }
    if (QWidget* w = Widget()) {
        const CRect r = item == kMoreColors ? m_moreRect : CellRect(item);
        // Only asks Qt for a later repaint of this one area, so the new state must be in the
        // members by the time it is drawn.
        w->update(r.left, r.top, r.Width(), r.Height());
    }
}

void CColorPopup::ChangeSelection(int item) {
    const int old = m_current;
    m_current = kNone;
    RedrawItem(old);
    m_current = item;
    RedrawItem(item);
    // More Colors has no colour of its own yet, so the preview goes back to the starting one and
    // m_currentColor keeps its value.
    COLORREF reported = m_initialColor;
    if (item >= 0) {
        reported = kNamedColors[item].color;
        m_currentColor = reported;
    }
    m_picker->SendMessage(CPICK_SELCHANGE, reported, 0);
}

void CColorPopup::OnMouseMove(UINT, CPoint point) {
    point.x -= m_margin;
    point.y -= m_margin;
    int item = m_current;
    if (m_moreRect.PtInRect(point)) {
        item = kMoreColors;
    } else {
        // The margin was taken off above, so plain division finds the cell: with a margin of 2 and
        // boxes of 18, x = 20 becomes 18 and gives column 1.
        const int row = point.y / m_boxSize;
        const int column = point.x / m_boxSize;
        // The index test leaves out the empty places of a partly filled last row. Where no cell is
        // hit, the current item stays and no message is sent.
        if (row >= 0 && row < m_rows && column >= 0 && column < kPaletteColumns &&
            row * kPaletteColumns + column < kNamedColorCount) {
            item = row * kPaletteColumns + column;
        }
    }
    if (item != m_current) {
        ChangeSelection(item);
    }
}

void CColorPopup::OnLButtonUp(UINT, CPoint) {
    const DWORD pos = GetMessagePos();
    // The message position is in screen coordinates, like m_windowRect. The macros keep the sign,
    // which matters on a monitor left of or above the primary one.
    const POINT screen{GET_X_LPARAM(static_cast<LPARAM>(pos)), GET_Y_LPARAM(static_cast<LPARAM>(pos))};
    EndSelection(m_windowRect.PtInRect(screen) ? CPICK_SELENDOK : CPICK_SELENDCANCEL);
}

// The arrow keys treat More Colors as a stop between the last and the first colour. Right from the
// last cell goes there, and Right again goes to cell 0; Left runs the other way. Down from a cell
// with none below it and Up from the top row also go there, and leaving it leads to the first or
// last cell.
void CColorPopup::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    const int last = kNamedColorCount - 1;
    int item = m_current;
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
        EndSelection(CPICK_SELENDOK);
        return;
    case VK_ESCAPE:
        EndSelection(CPICK_SELENDCANCEL);
        return;
    case VK_DOWN:
        if (item == kMoreColors) {
            item = 0;
        } else if (item >= 0 && item + kPaletteColumns <= last) {
            item += kPaletteColumns;
        } else {
            item = kMoreColors;
        }
        break;
    case VK_UP:
        if (item == kMoreColors) {
            item = last;
        } else if (item >= kPaletteColumns) {
            item -= kPaletteColumns;
        } else {
            item = kMoreColors;
        }
        break;
    case VK_RIGHT:
        if (item == kMoreColors) {
            item = 0;
        } else if (item >= 0 && item < last) {
            ++item;
        } else {
            item = kMoreColors;
        }
        break;
    case VK_LEFT:
        if (item == kMoreColors) {
            item = last;
        } else if (item > 0) {
            --item;
        } else {
            item = kMoreColors;
        }
        break;
    default:
        CWnd::OnKeyDown(key, repeat, flags);
        return;
    }
    ChangeSelection(item);
    CWnd::OnKeyDown(key, repeat, flags);
}

void CColorPopup::EndSelection(UINT message) {
    // Released before the colour dialog opens, which needs the mouse itself.
    ReleaseCapture();
    m_toolTip.Pop();
    if (message == CPICK_SELENDOK && m_current == kMoreColors) {
        // While this is set, OnActivateApp does not cancel the selection.
        m_dialogOpen = true;
        CColorDialog dialog(m_initialColor, CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT, this);
        if (dialog.DoModal() == IDOK) {
            m_currentColor = dialog.GetColor();
        } else {
            // Leaving the dialog without OK cancels the whole selection and brings back the
            // starting colour below.
            message = CPICK_SELENDCANCEL;
        }
        m_dialogOpen = false;
    }
    if (message == CPICK_SELENDCANCEL) {
        m_currentColor = m_initialColor;
    }
    // Sent before the window is destroyed, because that deletes this object and its members.
    m_picker->SendMessage(message, m_currentColor, 0);
    if (!m_dialogOpen) {
        DestroyWindow();
    }
}

void CColorPopup::OnKillFocus(CWnd* next) {
    CWnd::OnKillFocus(next);
    ReleaseCapture();
}

void CColorPopup::OnActivateApp(BOOL active, DWORD thread) {
    CWnd::OnActivateApp(active, thread);
    // Switching to another application closes the popup as a cancel.
    if (!active && !m_dialogOpen) {
        EndSelection(CPICK_SELENDCANCEL);
    }
}

void CColorPopup::OnPaletteChanged(CWnd* changer) {
    CWnd::OnPaletteChanged(changer);
    // Skips changes this window caused itself, which need no repaint.
    if (changer != this) {
        Invalidate();
    }
}

BOOL CColorPopup::OnQueryNewPalette() {
    Invalidate();
    return CWnd::OnQueryNewPalette();
}

// The end of the window's life, and so the place where the object made with new frees itself.
void CColorPopup::PostNcDestroy() {
    delete this;
}
