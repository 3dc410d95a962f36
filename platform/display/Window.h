#pragma once
// Windows of the framework over Qt widgets. A window (HWND) is the record that
// links one QWidget with the CWnd object attached to it; messages reach the
// object's WindowProc synchronously through SendMessage, and Qt's input events
// arrive there translated into window messages.

#include "CString.h"
#include "Types.h"
#include "WinUser.h"

#include <memory>

class QFont;
class QWidget;
class CWnd;

using LPPOINT = POINT*;

struct CPoint : POINT {
    CPoint() = default;
    CPoint(int x0, int y0) { x = x0, y = y0; }
};

struct CRect : RECT {
    CRect() = default;
    CRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    CRect(const RECT& r) : RECT(r) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void DeflateRect(int dx, int dy) { left += dx, top += dy, right -= dx, bottom -= dy; }
    void InflateRect(int dx, int dy) { DeflateRect(-dx, -dy); }
    void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
};

LUMIFROST_API BOOL PtInRect(const RECT* rect, POINT point);

// --- Windows and messages ---
LUMIFROST_API LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LUMIFROST_API BOOL IsWindow(HWND window);
LUMIFROST_API HWND GetParent(HWND window);
LUMIFROST_API HWND GetDlgItem(HWND dialog, int id);
LUMIFROST_API int GetDlgCtrlID(HWND window);
LUMIFROST_API BOOL DestroyWindow(HWND window);
// The Qt widget behind a window, and the window of a widget (made on first use).
LUMIFROST_API QWidget* WidgetOfWindow(HWND window);
LUMIFROST_API HWND WindowOfWidget(QWidget* widget);

// Mouse capture: every mouse message goes to the capturing window, in its client coordinates.
LUMIFROST_API HWND SetCapture(HWND window);
LUMIFROST_API BOOL ReleaseCapture();
LUMIFROST_API HWND GetCapture();
LUMIFROST_API HWND GetFocus();
LUMIFROST_API HWND GetActiveWindow();
// Screen position of the message being handled (of the cursor when none is), as GetMessagePos.
LUMIFROST_API DWORD GetMessagePos();
LUMIFROST_API BOOL GetCursorPos(POINT* point);

// --- The screen and the system's metrics and colours ---
// Dots per inch of the screen. A host (or a test) may fix it; 0 follows Qt's screen.
LUMIFROST_API void SetSystemDpi(int dpi);
LUMIFROST_API int GetSystemDpi();
// SM_CXEDGE/SM_CYEDGE are 2 and the borders 1 at every resolution, as on Windows;
// the scroll-bar sizes and thumbs (17 at 96 dpi) scale with the resolution; the
// screen size comes from the primary screen.
LUMIFROST_API int GetSystemMetrics(int index);
// From the application palette: button face, shadow, highlight, window and text.
LUMIFROST_API COLORREF GetSysColor(int index);
LUMIFROST_API HBRUSH GetSysColorBrush(int index);
// SPI_GETNONCLIENTMETRICS only: the message font is the application font at the system resolution.
LUMIFROST_API BOOL SystemParametersInfoW(UINT action, UINT param, void* value, UINT winIni);

// The face, size (negative height: em pixels; positive: cell pixels), weight and slant of a logical font.
LUMIFROST_API void LogFontFromQtFont(const QFont& font, LOGFONTW& out);
LUMIFROST_API QFont QtFontFromLogFont(const LOGFONTW& font);
// Width and height of a single line of text in the font.
LUMIFROST_API SIZE MeasureText(const LOGFONTW& font, const CString& text);

// --- The framework's window object ---
class LUMIFROST_API CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    // The attached object, or a temporary one that lives as long as the window.
    static CWnd* FromHandle(HWND window);
    static CWnd* FromHandlePermanent(HWND window);
    BOOL Attach(HWND window);
    HWND Detach();
    // Attaches to an existing window and lets the class adjust it first.
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    virtual void PreSubclassWindow() {}

    // A window of the module's own class: a plain Qt widget whose painting and
    // input come here. WS_POPUP makes a borderless top-level window over parent.
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Hands the message to the control's own (Qt's) processing.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default();
    virtual BOOL PreTranslateMessage(MSG* message);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification the parent reflects back to the control that sent it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void PostNcDestroy() {}

    // Handlers; the defaults give the message to Qt.
    virtual void OnPaint();
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnSetFocus(CWnd* old);
    virtual void OnKillFocus(CWnd* next);
    virtual void OnActivateApp(BOOL active, DWORD thread);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnPaletteChanged(CWnd* changer);
    virtual BOOL OnQueryNewPalette();

    // Geometry, in pixels.
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);

    // State.
    int GetDlgCtrlID() const;
    CWnd* GetParent() const;
    CWnd* GetDlgItem(int id) const;
    CWnd* GetTopLevelParent() const;
    DWORD GetStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    void SetWindowText(LPCWSTR text);
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT rect = nullptr, void* region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    void SetFont(const LOGFONTW& font);
    LOGFONTW GetFont() const;

    QWidget* Widget() const;

protected:
    LRESULT DispatchMessage(UINT message, WPARAM wParam, LPARAM lParam);
    MSG m_currentMessage{};

private:
    // Cleared when the object is deleted, which a handler may do (PostNcDestroy).
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The owner a dialog gets when none is named: the visible modal window, else the
// visible active window that is not being destroyed; null when there is none.
LUMIFROST_API QWidget* DefaultDialogOwner();

// The application's main window: the host's window given to the module, or the
// first top-level window made.
LUMIFROST_API CWnd* AfxGetMainWnd();
LUMIFROST_API void AfxSetMainWnd(CWnd* window);

// A modal message box (MB_OK with a warning icon); answers IDOK.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
LUMIFROST_API int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT help = 0);
