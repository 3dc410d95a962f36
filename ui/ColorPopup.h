#pragma once
// The palette popup of a colour picker: 140 named colours in 14 columns and
// 10 rows with a tooltip each, and a "More Colors..." box under the grid that
// opens the standard colour dialog. It follows the mouse (which it captures)
// and the arrow keys, and reports to its picker with the CPICK_* messages.
// The object deletes itself when its window is destroyed.

#include "ToolTip.h"
#include "Window.h"

class CColorPicker;

class CColorPopup : public CWnd {
public:
    static constexpr int kNone = -1;
    static constexpr int kMoreColors = -2;

    CColorPopup(CPoint point, COLORREF color, CColorPicker* picker, LPCWSTR moreText);

    int CurrentItem() const { return m_current; }
    int ChosenItem() const { return m_chosen; }
    int BoxSize() const { return m_boxSize; }
    int Margin() const { return m_margin; }
    const CRect& MoreColorsRect() const { return m_moreRect; }
    const CRect& WindowRect() const { return m_windowRect; }
    COLORREF CurrentColor() const { return m_currentColor; }
    CToolTipCtrl& ToolTip() { return m_toolTip; }
    CRect CellRect(int index) const;

    BOOL PreTranslateMessage(MSG* message) override;
    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* next) override;
    void OnActivateApp(BOOL active, DWORD thread) override;
    void OnPaletteChanged(CWnd* changer) override;
    BOOL OnQueryNewPalette() override;
    void PostNcDestroy() override;

private:
    int Scaled(int n) const;
    void SetWindowSize(const CPoint& point);
    void CreateToolTips();
    void FindChosenItem();
    void ChangeSelection(int item);
    void EndSelection(UINT message);
    void DrawCell(HDC dc, int index);
    void DrawMoreColors(HDC dc);
    void RedrawItem(int item);

    CColorPicker* m_picker;
    CString m_moreText;
    COLORREF m_initialColor;
    COLORREF m_currentColor;
    int m_dpi = 96;
    int m_boxSize = 18;
    int m_margin = 2;
    int m_rows = 10;
    int m_current = kNone;
    int m_chosen = kNone;
    bool m_dialogOpen = false;
    CRect m_moreRect;
    CRect m_windowRect;
    LOGFONTW m_font{};
    CToolTipCtrl m_toolTip;
};
