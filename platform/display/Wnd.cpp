/*
 * Implements the window object on top of Qt widgets: creating, attaching and destroying windows,
 * turning messages into handler calls, and forwarding geometry, state, text and font requests to
 * the widget. A message enters through SendMessageW, which picks the attached object or a
 * temporary one and calls its WindowProc; DispatchMessage then unpacks the parameters for a
 * handler. A handler that wants Qt's own processing calls Default, which only raises passToQt on
 * the shared window record. The record and the object point at each other, so Attach, Detach and
 * DestroyWindow have to keep both links in step.
 */
#include "WindowData.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace {

// HWND is itself the pointer to the record, so a handle that passes IsWindow can be used directly.
// The methods below go through this check because m_hWnd may be null or outlive its window.
CWindowData* Data(HWND window) {
    return IsWindow(window) ? window : nullptr;
}

// RECT's right and bottom are exclusive, so plain differences give the size: left 10 and right 110
// become a width of 100.
QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Not owned. AfxGetMainWnd reads m_hWnd through this pointer, so the object must stay alive until
// another window or null is set.
CWnd* g_mainWnd = nullptr;

} // namespace

CWnd::CWnd() = default;

// Derived parts are already gone here, so the virtual calls made during DestroyWindow reach the
// CWnd versions. A class that needs its own OnDestroy or PostNcDestroy to run must destroy the
// window before its object is deleted.
CWnd::~CWnd() {
    *m_alive = false;
    if (CWindowData* d = Data(m_hWnd)) {
        // A temporary object carries the handle without being the attached one, so deleting it
        // leaves the window standing.
        if (d->wnd == this) {
            DestroyWindow();
        }
    }
    m_hWnd = nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
    CWindowData* d = Data(window);
    return d ? d->wnd : nullptr;
}

CWnd* CWnd::FromHandle(HWND window) {
    CWindowData* d = Data(window);
    if (!d) {
        return nullptr;
    }
    if (d->wnd) {
        return d->wnd;
    }
    // The temporary object is kept in the record, so repeated calls answer the same pointer. Its
    // handle is set directly instead of through Attach: d->wnd stays null, FromHandlePermanent
    // still answers null, and a real object can attach later.
    if (!d->temporary) {
        d->temporary = new CWnd();
        d->temporary->m_hWnd = window;
    }
    return d->temporary;
}

BOOL CWnd::Attach(HWND window) {
    CWindowData* d = Data(window);
    // The link is one to one: it fails when the window already has an object or this object
    // already has a window, and then changes nothing.
    if (!d || d->wnd || m_hWnd) {
        return FALSE;
    }
    d->wnd = this;
    m_hWnd = window;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (CWindowData* d = Data(h)) {
        // The record is cleared only if it points back here, so detaching a temporary object does
        // not cut off the one really attached. The window itself goes on living.
        if (d->wnd == this) {
            d->wnd = nullptr;
        }
    }
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND window) {
    if (!Attach(window)) {
        return FALSE;
    }
    // Runs after Attach, so an override can already use m_hWnd and the widget.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent) {
        return FALSE;
    }
    HWND child = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return child ? SubclassWindow(child) : FALSE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id) {
    QWidget* parentWidget = parent ? parent->Widget() : nullptr;
    CQtWindow* w = nullptr;
    if (style & WS_POPUP) {
        // A borderless top-level window that stays with its owner's window (and
        // so is not blocked while the owner is modal).
        w = new CQtWindow(parentWidget ? parentWidget->window() : nullptr,
                          Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    } else {
        // Without a parent the widget becomes a top-level window; with one, rect is taken in the
        // parent's client coordinates.
        w = new CQtWindow(parentWidget, parentWidget ? Qt::Widget : Qt::Window);
    }
    // Qt does not clear the background of an opaque widget first, so the paint handler has to
    // cover the whole area.
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports mouse moves only while a button is held.
    w->setMouseTracking(true);
    w->setFocusPolicy(Qt::StrongFocus);
    w->setWindowTitle(QString::fromUtf16(title ? title : u""));
    w->setGeometry(ToQRect(rect));
    CWindowData* d = CWindowData::Of(w, true);
    // The id and styles are stored before WM_CREATE goes out, so its handler can already read
    // them.
    d->id = static_cast<int>(id);
    d->style = style;
    d->exStyle = exStyle;
    Attach(d);
    SendMessage(WM_CREATE, 0, 0);
    // A WM_CREATE handler may destroy the window. The message's result is not looked at; only the
    // window's survival decides success.
    if (!IsWindow(d)) {
        return FALSE;
    }
    if (style & WS_VISIBLE) {
        w->show();
        if (style & WS_POPUP) {
            w->raise();
            w->activateWindow();
            w->setFocus(Qt::ActiveWindowFocusReason);
        }
    }
    return TRUE;
}

// Works in phases over the window and its descendants: WM_DESTROY, release of the capture, hiding,
// detaching all the records, and last WM_NCDESTROY. Answers FALSE when there is no window left to
// destroy.
BOOL CWnd::DestroyWindow() {
    CWindowData* d = Data(m_hWnd);
    if (!d || !d->widget) {
        return FALSE;
    }
    QWidget* widget = d->widget;
    // WM_DESTROY reaches the window first and then its children, while all still exist.
    std::vector<QPointer<CWindowData>> all{d};
    // findChildren searches all levels. Of is called without creating, so widgets that never had a
    // record are left out. The list holds QPointers because a handler may delete widgets while the
    // loop runs, which turns their entries null.
    for (QWidget* c : widget->findChildren<QWidget*>()) {
        if (CWindowData* cd = CWindowData::Of(c, false)) {
            all.emplace_back(cd);
        }
    }
    for (auto& cd : all) {
        // The destroyed flag is tested again for each entry, since an earlier WM_DESTROY handler
        // may already have destroyed a child by itself.
        if (cd && !cd->destroyed && cd->wnd) {
            cd->wnd->WindowProc(WM_DESTROY, 0, 0);
        }
    }
    // If a window of this tree held the capture, mouse messages would go on being directed to it.
    if (::GetCapture() && std::find(all.begin(), all.end(), ::GetCapture()) != all.end()) {
        ::ReleaseCapture();
    }
    widget->hide();
    // The objects are collected before the links are cut, because the records no longer lead to
    // them afterwards. All records are marked before the first WM_NCDESTROY, so no handler finds a
    // half-detached tree.
    std::vector<CWnd*> owners;
    for (auto& cd : all) {
        if (cd && !cd->destroyed) {
            owners.push_back(cd->wnd);
            cd->destroyed = true;
            cd->wnd = nullptr;
        }
    }
    // The widget goes once control returns to the event loop, as its own event may be running.
    widget->deleteLater();
    for (CWnd* o : owners) {
        if (o) {
            // Called directly on the object: SendMessageW refuses a destroyed window and would
            // drop the message.
            o->WindowProc(WM_NCDESTROY, 0, 0);
        }
    }
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages nest: a handler for WM_LBUTTONDOWN may send WM_COMMAND to the same object.
    // Restoring the saved message lets the outer handler see its own one again when it continues.
    const MSG saved = m_currentMessage;
    // This copy of the shared flag outlives the object. If the handler deleted the object, the
    // flag reads false and the member is not written.
    const std::shared_ptr<bool> alive = m_alive;
    m_currentMessage.hwnd = m_hWnd;
    m_currentMessage.message = message;
    m_currentMessage.wParam = wParam;
    m_currentMessage.lParam = lParam;
    const LRESULT r = DispatchMessage(message, wParam, lParam);
    if (*alive) {
        m_currentMessage = saved;
    }
    return r;
}

LRESULT CWnd::DispatchMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Decoded for every message but meaningful only for the mouse ones. The 16-bit halves are
    // signed: 0x0014000A gives (10, 20), and a low word of 0xFFFB gives x = -5, as happens when a
    // captured mouse is left of the window.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_COMMAND: {
        auto child = reinterpret_cast<HWND>(lParam);
        LRESULT r = 0;
        // The control that sent the command gets the first chance; if it handles it, the parent's
        // OnCommand is not called. The permanent lookup avoids making a temporary object that
        // would decline anyway, and the test against this keeps a window from reflecting to
        // itself.
        if (CWnd* c = FromHandlePermanent(child);
            c && c != this && c->OnChildNotify(message, wParam, lParam, &r)) {
            return r;
        }
        return OnCommand(wParam, lParam) ? 0 : Default();
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        LRESULT r = 0;
        if (header) {
            if (CWnd* c = FromHandlePermanent(header->hwndFrom);
                c && c != this && c->OnChildNotify(message, wParam, lParam, &r)) {
                return r;
            }
        }
        // The control may have written a result although it declined, so it is cleared before the
        // parent is asked. An unhandled notification answers 0 and does not ask for Qt's
        // processing.
        r = 0;
        return OnNotify(wParam, lParam, &r) ? r : 0;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        LRESULT r = 0;
        if (item) {
            // Drawing is offered to the item's own object, even if that is this one. The answer is
            // TRUE once it has drawn, whatever it stored in r.
            if (CWnd* c = FromHandlePermanent(item->hwndItem);
                c && c->OnChildNotify(message, wParam, lParam, &r)) {
                return TRUE;
            }
        }
        return Default();
    }
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(static_cast<UINT>(wParam), point);
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<UINT>(wParam), point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(static_cast<UINT>(wParam), point);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(static_cast<UINT>(wParam), point);
        return 0;
    case WM_KEYDOWN:
        // The low word is the repeat count and the high word the flags: 0x01000002 gives 2 and
        // 0x0100.
        OnKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)),
                  HIWORD(static_cast<DWORD_PTR>(lParam)));
        return 0;
    case WM_SETFOCUS:
        // The other window may have no object attached, so the handler can receive a temporary
        // one, or null when there is no such window.
        OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_ACTIVATEAPP:
        OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam));
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_NCDESTROY:
        OnNcDestroy();
        return 0;
    case WM_PALETTECHANGED:
        OnPaletteChanged(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_QUERYNEWPALETTE:
        return OnQueryNewPalette();
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

// Does not run Qt's code itself: it leaves a mark on the record, which tells the delivery of the
// event that Qt should handle it too. The parameters play no part and the result is 0.
LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) {
    if (CWindowData* d = Data(m_hWnd)) {
        d->passToQt = true;
    }
    return 0;
}

// Lets a handler pass its message on without having the raw parameters, which WindowProc has
// stored.
LRESULT CWnd::Default() {
    return DefWindowProc(m_currentMessage.message, m_currentMessage.wParam, m_currentMessage.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}
// FALSE means not handled; DispatchMessage then falls back to Default.
BOOL CWnd::OnCommand(WPARAM, LPARAM) {
    return FALSE;
}
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}

void CWnd::OnPaint() {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnActivateApp(BOOL, DWORD) {
    Default();
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnPaletteChanged(CWnd*) {
    Default();
}
BOOL CWnd::OnQueryNewPalette() {
    return FALSE;
}

// The handle is cleared first because PostNcDestroy may delete the object, whose destructor must
// then find no window. Nothing may touch a member after that call, so an override should call this
// version last.
void CWnd::OnNcDestroy() {
    m_hWnd = nullptr;
    PostNcDestroy();
}

QWidget* CWnd::Widget() const {
    return WidgetOfWindow(m_hWnd);
}

void CWnd::GetWindowRect(LPRECT rect) const {
    QWidget* w = Widget();
    // Without a widget the caller's rectangle stays as it was, so it should be initialised
    // beforehand.
    if (!rect || !w) {
        return;
    }
    // A top-level widget's geometry is already in screen coordinates; a child's is relative to its
    // parent and has to be mapped. Right and bottom are built from the size because QRect::right()
    // is inclusive: left 10 and width 100 must give 110, not 109.
    const QRect g = w->isWindow() ? w->geometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void CWnd::GetClientRect(LPRECT rect) const {
    QWidget* w = Widget();
    if (rect && w) {
        *rect = RECT{0, 0, w->width(), w->height()};
    }
}

void CWnd::ClientToScreen(LPPOINT point) const {
    if (QWidget* w = Widget(); w && point) {
        const QPoint g = w->mapToGlobal(QPoint(point->x, point->y));
        *point = POINT{g.x(), g.y()};
    }
}

// Converts two opposite corners, which keeps the size. Unlike the point version, it needs a
// non-null pointer.
void CWnd::ClientToScreen(LPRECT rect) const {
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(LPPOINT point) const {
    if (QWidget* w = Widget(); w && point) {
        const QPoint l = w->mapFromGlobal(QPoint(point->x, point->y));
        *point = POINT{l.x(), l.y()};
    }
}

void CWnd::ScreenToClient(LPRECT rect) const {
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    if (QWidget* w = Widget()) {
        w->setGeometry(x, y, width, height);
        if (repaint) {
            // Only schedules a paint; the widget is painted when the event loop gets to it.
            w->update();
        }
    }
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// The stacking order is left alone, and of the flags only SWP_NOMOVE and SWP_NOSIZE have an
// effect.
BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int width, int height, UINT flags) {
    QWidget* w = Widget();
    if (!w) {
        return FALSE;
    }
    if (!(flags & SWP_NOMOVE)) {
        w->move(x, y);
    }
    if (!(flags & SWP_NOSIZE)) {
        w->resize(width, height);
    }
    return TRUE;
}

int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}
CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}
CWnd* CWnd::GetDlgItem(int id) const {
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

CWnd* CWnd::GetTopLevelParent() const {
    QWidget* w = Widget();
    // May create a record for the top-level widget, so the answer can be a temporary object for a
    // window that is plain Qt.
    return w ? FromHandle(WindowOfWidget(w->window())) : nullptr;
}

DWORD CWnd::GetStyle() const {
    CWindowData* d = Data(m_hWnd);
    if (!d) {
        return 0;
    }
    // Visibility and the enabled state belong to the widget, so the stored bits are masked out and
    // derived afresh. Qt counts the ancestors too: a child of a hidden or disabled parent reports
    // itself hidden or disabled.
    DWORD style = d->style & ~(WS_VISIBLE | WS_DISABLED);
    if (d->widget && d->widget->isVisible()) {
        style |= WS_VISIBLE;
    }
    if (d->widget && !d->widget->isEnabled()) {
        style |= WS_DISABLED;
    }
    return style;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    CWindowData* d = Data(m_hWnd);
    if (!d) {
        return FALSE;
    }
    const DWORD old = d->style;
    // Removal comes before adding, so a bit named in both ends up set: style 5, remove 1, add 2
    // gives 6. Only the record changes; setting WS_VISIBLE here does not show the widget.
    d->style = (d->style & ~remove) | add;
    if (d->widget) {
        d->widget->update();
    }
    return old != d->style;
}

void CWnd::SetWindowText(LPCWSTR text) {
    QWidget* w = Widget();
    if (!w) {
        return;
    }
    const QString s = QString::fromUtf16(text ? text : u"");
    // Each kind of control keeps its text in a different property. GetWindowText tests the same
    // classes in the same order, so a new kind has to be added to both.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(s);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(s);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(s);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(s);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A combo box without an edit field ignores the text, since it can only show one of its
        // items.
        if (c->isEditable()) {
            c->setEditText(s);
        }
    } else {
        w->setWindowTitle(s);
    }
}

void CWnd::GetWindowText(CString& text) const {
    QWidget* w = Widget();
    QString s;
    // No widget: s stays empty, so the caller's string is cleared and does not keep its old value.
    if (!w) {
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        s = b->text();
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        s = e->text();
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        s = l->text();
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        s = g->title();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        s = c->currentText();
    } else {
        s = w->windowTitle();
    }
    text = CString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<int>(s.size()));
}

int CWnd::GetWindowTextLength() const {
    CString text;
    GetWindowText(text);
    return text.GetLength();
}

BOOL CWnd::EnableWindow(BOOL enable) {
    QWidget* w = Widget();
    if (!w) {
        return FALSE;
    }
    // Answers whether the window was disabled before the call, not whether the call succeeded.
    const BOOL wasDisabled = !w->isEnabled();
    w->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    QWidget* w = Widget();
    return w && w->isEnabled();
}

BOOL CWnd::ShowWindow(int command) {
    QWidget* w = Widget();
    if (!w) {
        return FALSE;
    }
    const BOOL was = w->isVisible();
    // Every command other than SW_HIDE simply shows the widget. The answer is the previous
    // visibility.
    w->setVisible(command != SW_HIDE);
    return was;
}

BOOL CWnd::IsWindowVisible() const {
    QWidget* w = Widget();
    return w && w->isVisible();
}

void CWnd::Invalidate(BOOL) {
    if (QWidget* w = Widget()) {
        w->update();
    }
}

void CWnd::UpdateWindow() {
    if (QWidget* w = Widget(); w && w->isVisible()) {
        // repaint paints at once, before returning, whether or not anything was invalidated. A
        // hidden widget is skipped.
        w->repaint();
    }
}

// The rectangle and region are not used: the whole widget is redrawn, at once with RDW_UPDATENOW
// if visible, otherwise on a later pass of the event loop.
BOOL CWnd::RedrawWindow(LPCRECT, void*, UINT flags) {
    QWidget* w = Widget();
    if (!w) {
        return FALSE;
    }
    if ((flags & RDW_UPDATENOW) && w->isVisible()) {
        w->repaint();
    } else {
        w->update();
    }
    return TRUE;
}

CWnd* CWnd::SetFocus() {
    // Read before the change, since afterwards the previous holder could no longer be found.
    CWnd* old = GetFocus();
    if (QWidget* w = Widget()) {
        w->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetCapture() {
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}

void CWnd::SetFont(const LOGFONTW& font) {
    CWindowData* d = Data(m_hWnd);
    if (!d) {
        return;
    }
    // The logical font is kept as given, so GetFont returns exactly these values and not the
    // outcome of a conversion to Qt and back.
    d->font = font;
    d->hasFont = true;
    if (d->widget) {
        d->widget->setFont(QtFontFromLogFont(font));
    }
}

LOGFONTW CWnd::GetFont() const {
    CWindowData* d = Data(m_hWnd);
    LOGFONTW lf{};
    if (d && d->hasFont) {
        return d->font;
    }
    // No font was set through SetFont, so the one the widget uses is translated. Without a window
    // the result is all zeros.
    if (d && d->widget) {
        LogFontFromQtFont(d->widget->font(), lf);
    }
    return lf;
}

// --- free functions that reach the object attached to a window ---

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWindowData* d = LiveWindowData(window);
    if (!d) {
        return 0;
    }
    if (d->wnd) {
        return d->wnd->WindowProc(message, wParam, lParam);
    }
    // Nobody is attached, so a temporary object takes the message; its default handlers hand most
    // messages to Qt.
    CWnd* temp = CWnd::FromHandle(window);
    return temp ? temp->WindowProc(message, wParam, lParam) : 0;
}

BOOL DestroyWindow(HWND window) {
    CWindowData* d = LiveWindowData(window);
    if (!d) {
        return FALSE;
    }
    if (d->wnd) {
        // Goes through the virtual method, so a class that overrides DestroyWindow also sees
        // requests made by handle.
        return d->wnd->DestroyWindow();
    }
    CWnd* temp = CWnd::FromHandle(window);
    return temp ? temp->DestroyWindow() : FALSE;
}

CWnd* AfxGetMainWnd() {
    // A main window whose handle is gone is passed over. The fallback is the active window, then
    // the first visible top-level widget in Qt's list, so the answer can differ between calls.
    if (g_mainWnd && g_mainWnd->m_hWnd) {
        return g_mainWnd;
    }
    QWidget* active = QApplication::activeWindow();
    if (!active) {
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget* w : tops) {
            if (w->isVisible()) {
                active = w;
                break;
            }
        }
    }
    return active ? CWnd::FromHandle(WindowOfWidget(active)) : nullptr;
}

void AfxSetMainWnd(CWnd* window) {
    g_mainWnd = window;
}

namespace {

BOOL PreTranslateThroughWnd(HWND window, MSG* msg) {
    // Needs a valid window. No temporary object is made, as its PreTranslateMessage would answer
    // FALSE anyway.
    return window->wnd ? window->wnd->PreTranslateMessage(msg) : FALSE;
}

// The framework's procedure for every window: what the window record delivers goes to the
// attached CWnd, as SendMessageW sends it.
[[maybe_unused]] const bool g_proceduresSet =
    (SetWindowProcedures(&SendMessageW, &PreTranslateThroughWnd), true);

} // namespace
