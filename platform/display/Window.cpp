/*
 * Lets Windows-style window code run on Qt widgets. A handle is a pointer to the CWindowData
 * attached to a widget, which filters that widget's events, turns them into messages and hands
 * them to the procedures set by SetWindowProcedures; until those are set, events stay with Qt. The
 * answer travels back as a flag telling whether Qt should still handle the event. Two process-wide
 * tables back this up: one finds the data of a widget, the other tells which handles are still
 * alive, and the free functions go through them before touching a handle.
 */
#include "WindowData.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <unordered_map>
#include <unordered_set>

namespace {

// Allocated once and never freed, so a window destroyed during program exit can still take itself
// out of the table.
std::unordered_map<QWidget*, CWindowData*>& Registry() {
    static auto* map = new std::unordered_map<QWidget*, CWindowData*>();
    return *map;
}

std::unordered_set<CWindowData*>& Live() {
    static auto* set = new std::unordered_set<CWindowData*>();
    return *set;
}

WindowProcedure g_procedure = nullptr;
PreTranslateProcedure g_preTranslate = nullptr;

HWND g_capture = nullptr;
bool g_haveMessagePos = false;
POINT g_messagePos{};

// The set is asked before the handle is dereferenced: a stale handle is only compared as an
// address, and gives null.
CWindowData* DataOf(HWND window) {
    if (!window) {
        return nullptr;
    }
    return Live().count(window) && !window->destroyed ? window : nullptr;
}

POINT ToPoint(const QPoint& p) {
    return POINT{p.x(), p.y()};
}

// Builds the wParam of a mouse message: left button with Shift held gives 0x0001 | 0x0004 =
// 0x0005.
UINT KeyFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    UINT flags = 0;
    if (buttons & Qt::LeftButton) {
        flags |= 0x0001; // MK_LBUTTON
    }
    if (buttons & Qt::RightButton) {
        flags |= 0x0002;
    }
    if (modifiers & Qt::ShiftModifier) {
        flags |= 0x0004;
    }
    if (modifiers & Qt::ControlModifier) {
        flags |= 0x0008;
    }
    return flags;
}

} // namespace

// --- CWindowData ---

CWindowData::CWindowData(QWidget* w) : QObject(w), widget(w) {
    // The data is a QObject child of its widget, so it goes when the widget does and nobody else
    // has to delete it.
    Registry()[w] = this;
    Live().insert(this);
    w->installEventFilter(this);
    // Checked once, at attachment: only a widget that is top-level by then reports application
    // activation. With this as context, the connection ends with the object.
    if (w->isWindow()) {
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive || state == Qt::ApplicationInactive) {
                Deliver(WM_ACTIVATEAPP, state == Qt::ApplicationActive ? 1 : 0, 0);
            }
        });
    }
}

CWindowData::~CWindowData() {
    destroyed = true;
    Live().erase(this);
    if (g_capture == this) {
        g_capture = nullptr;
    }
    // Searched by value, not by key, because the widget pointer may already read null while the
    // widget is being destroyed.
    for (auto it = Registry().begin(); it != Registry().end(); ++it) {
        if (it->second == this) {
            Registry().erase(it);
            break;
        }
    }
    // Only a CWnd still attached to this handle is detached; it may have moved on to another
    // window.
    if (wnd && wnd->m_hWnd == this) {
        wnd->m_hWnd = nullptr;
    }
    delete temporary;
}

// With create false this only looks up and may return null; with true it attaches data to a widget
// that has none.
CWindowData* CWindowData::Of(QWidget* w, bool create) {
    if (!w) {
        return nullptr;
    }
    auto it = Registry().find(w);
    if (it != Registry().end()) {
        return it->second;
    }
    return create ? new CWindowData(w) : nullptr;
}

// Returns true when Qt should go on with its own handling, which is also the answer when no CWnd
// or procedure is there; result is then left untouched.
bool CWindowData::Deliver(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (!wnd || destroyed || !g_procedure) {
        return true;
    }
    // The flag is cleared for this message and put back afterwards, so a message delivered from
    // inside a handler does not change the outer one's answer.
    const bool saved = passToQt;
    passToQt = false;
    const LRESULT r = g_procedure(this, message, wParam, lParam);
    if (result) {
        *result = r;
    }
    const bool pass = passToQt;
    passToQt = saved;
    return pass;
}

// Returns true when the message is used up, the reverse of Deliver.
bool CWindowData::Input(MSG& msg) {
    // Pre-translation walks from the window up through its parents, as the message loop does.
    QPointer<QWidget> guard = widget;
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        CWindowData* d = Of(w, false);
        if (d && d->wnd && g_preTranslate && g_preTranslate(d, &msg)) {
            return true;
        }
        // A pre-translation handler may have deleted the window; the walk then stops and the event
        // counts as used.
        if (!guard) {
            return true;
        }
        // The walk ends at the top-level window, so a dialog's owner does not see the dialog's
        // messages.
        if (w->isWindow()) {
            break;
        }
    }
    if (!guard || destroyed) {
        return true;
    }
    return !Deliver(msg.message, msg.wParam, msg.lParam);
}

// Returning true keeps the event from the widget. Mouse and key events follow what Input says;
// focus changes are only reported and always go on to Qt.
bool CWindowData::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget || !wnd || destroyed) {
        return false;
    }
    MSG msg;
    msg.hwnd = this;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint local = me->position().toPoint();
        if (event->type() == QEvent::MouseMove) {
            msg.message = WM_MOUSEMOVE;
        } else if (me->button() != Qt::LeftButton) {
            return false;
        } else if (event->type() == QEvent::MouseButtonPress) {
            msg.message = WM_LBUTTONDOWN;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            msg.message = WM_LBUTTONUP;
        } else {
            msg.message = WM_LBUTTONDBLCLK;
        }
        msg.wParam = KeyFlags(me->modifiers(), me->buttons());
        msg.lParam = MAKELPARAM(local.x(), local.y());
        msg.pt = ToPoint(me->globalPosition().toPoint());
        // GetMessagePos reads these while the message is handled. The earlier values come back
        // afterwards, since a handler can run its own event loop and receive further mouse events
        // within this one.
        const bool savedHave = g_haveMessagePos;
        const POINT savedPos = g_messagePos;
        g_haveMessagePos = true;
        g_messagePos = msg.pt;
        const bool eaten = Input(msg);
        g_haveMessagePos = savedHave;
        g_messagePos = savedPos;
        return eaten;
    }
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        msg.message = WM_KEYDOWN;
        msg.wParam = VirtualKeyOf(ke->key());
        msg.lParam = 1;
        // A key without a virtual code produces no message and is left to Qt.
        if (msg.wParam == 0) {
            return false;
        }
        return Input(msg);
    }
    case QEvent::FocusIn:
        Deliver(WM_SETFOCUS, 0, 0);
        return false;
    case QEvent::FocusOut:
        Deliver(WM_KILLFOCUS, 0, 0);
        return false;
    default:
        return false;
    }
}

void CQtWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Unpainted child windows (dialog pages) let their parent's background show through.
    if (!PaintThroughWindow(this, painter) && isWindow()) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
    }
}

// Lends the painter to the window for the length of one WM_PAINT, during which CurrentPainter
// returns it; the former value is restored because the painter belongs to the caller. True means
// the window's code handled the painting.
bool PaintThroughWindow(QWidget* widget, QPainter& painter) {
    CWindowData* d = CWindowData::Of(widget, false);
    if (!d || !d->wnd) {
        return false;
    }
    QPainter* saved = d->painter;
    d->painter = &painter;
    const bool pass = d->Deliver(WM_PAINT, 0, 0);
    d->painter = saved;
    return !pass;
}

QPainter* CurrentPainter(HWND window) {
    CWindowData* d = DataOf(window);
    return d ? d->painter : nullptr;
}

UINT VirtualKeyOf(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_F1:
        return VK_F1;
    default:
        if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
            // Qt numbers these keys by their characters, as Windows does: Qt::Key_A is 0x41, so
            // the code passes unchanged.
            return static_cast<UINT>(key);
        }
        return 0;
    }
}

// --- free functions ---

void SetWindowProcedures(WindowProcedure procedure, PreTranslateProcedure preTranslate) {
    g_procedure = procedure;
    g_preTranslate = preTranslate;
}

CWindowData* LiveWindowData(HWND window) {
    return DataOf(window);
}

// A visible modal dialog comes before the active window, so a new dialog opens on top of it; null
// when neither is usable.
QWidget* DefaultDialogOwner() {
    const auto usable = [](QWidget* w) {
        if (!w || !w->isVisible()) {
            return false;
        }
        CWindowData* d = CWindowData::Of(w, false);
        return !(d && d->destroyed);
    };
    QWidget* modal = QApplication::activeModalWidget();
    if (usable(modal)) {
        return modal;
    }
    QWidget* active = QApplication::activeWindow();
    return usable(active) ? active : nullptr;
}

// Left and top are inside, right and bottom outside: with left 10 and right 20, x matches from 10
// to 19, so adjoining rectangles never share a point.
BOOL PtInRect(const RECT* r, POINT p) {
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

BOOL IsWindow(HWND window) {
    return DataOf(window) != nullptr && window->widget;
}

HWND GetParent(HWND window) {
    CWindowData* d = DataOf(window);
    if (!d || !d->widget) {
        return nullptr;
    }
    QWidget* p = d->widget->parentWidget();
    return p ? WindowOfWidget(p) : nullptr;
}

HWND GetDlgItem(HWND dialog, int id) {
    CWindowData* d = DataOf(dialog);
    if (!d || !d->widget) {
        return nullptr;
    }
    // Direct children first; controls may sit inside helper widgets (a page's frame).
    const auto children = d->widget->findChildren<QWidget*>();
    for (QWidget* c : children) {
        // Looks up without creating, so the search attaches nothing to plain Qt widgets; the first
        // match is returned.
        CWindowData* cd = CWindowData::Of(c, false);
        if (cd && !cd->destroyed && cd->id == id && c != d->widget) {
            return cd;
        }
    }
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    CWindowData* d = DataOf(window);
    return d ? d->id : 0;
}

QWidget* WidgetOfWindow(HWND window) {
    CWindowData* d = DataOf(window);
    return d ? d->widget.data() : nullptr;
}

// Attaches data on demand, so GetParent, GetFocus and GetActiveWindow can return a handle for a
// plain Qt widget too.
HWND WindowOfWidget(QWidget* widget) {
    return CWindowData::Of(widget, true);
}

HWND SetCapture(HWND window) {
    HWND old = g_capture;
    QWidget* w = WidgetOfWindow(window);
    // A dead or null handle leaves the present capture as it is.
    if (!w) {
        return old;
    }
    if (old && old != window) {
        if (QWidget* ow = WidgetOfWindow(old)) {
            ow->releaseMouse();
        }
    }
    g_capture = window;
    w->grabMouse();
    return old;
}

BOOL ReleaseCapture() {
    HWND old = g_capture;
    // Cleared before the notification, so a handler of WM_CAPTURECHANGED already finds no capture,
    // and calling ReleaseCapture there does not send the message again.
    g_capture = nullptr;
    if (QWidget* w = WidgetOfWindow(old)) {
        w->releaseMouse();
        if (g_procedure) {
            g_procedure(old, WM_CAPTURECHANGED, 0, 0);
        }
    }
    return TRUE;
}

HWND GetCapture() {
    return DataOf(g_capture) ? g_capture : nullptr;
}

HWND GetFocus() {
    QWidget* w = QApplication::focusWidget();
    return w ? WindowOfWidget(w) : nullptr;
}

HWND GetActiveWindow() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
        w = QApplication::activeWindow();
    }
    return w ? WindowOfWidget(w) : nullptr;
}

// While a mouse message is handled this is the position of that event, even if the pointer has
// moved on; otherwise it is the current cursor position. Unpack it with GET_X_LPARAM and
// GET_Y_LPARAM, since screen coordinates can be negative.
DWORD GetMessagePos() {
    POINT p = g_messagePos;
    if (!g_haveMessagePos) {
        GetCursorPos(&p);
    }
    return static_cast<DWORD>(MAKELPARAM(p.x, p.y));
}

BOOL GetCursorPos(POINT* point) {
    if (!point) {
        return FALSE;
    }
    *point = ToPoint(QCursor::pos());
    return TRUE;
}

#include "moc_WindowData.cpp"
