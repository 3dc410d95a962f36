/*
 * Shows Qt tooltips for rectangles of windows, driven by the messages relayed to it. A mouse move
 * looks up the tool under the pointer; when that tool changes, the old tip goes and a single-shot
 * timer starts, whose timeout shows the new one. The index of the current tool ties these steps
 * together, with -1 for none. Nothing is shown until Create has been given an owner with a live
 * widget.
 */
#include "ToolTip.h"

#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <vector>

struct CToolTipCtrl::Impl {
    struct Tool {
        HWND window;
        RECT rect;
        CString text;
    };
    QPointer<QWidget> owner;
    std::vector<Tool> tools;
    int current = -1;
    POINT at{};
    bool shown = false;
    QTimer timer;

    void Show() {
        if (current < 0 || !owner) {
            return;
        }
        const Tool& t = tools[static_cast<size_t>(current)];
        QWidget* w = WidgetOfWindow(t.window);
        if (!w) {
            return;
        }
        // Width is right minus left because RECT excludes its right edge: 10 to 30 gives 20
        // pixels, 10 through 29. Qt takes the tip down once the mouse leaves this area.
        const QRect area(t.rect.left, t.rect.top, t.rect.right - t.rect.left, t.rect.bottom - t.rect.top);
        // Below the cursor, as a tooltip sits under the pointer.
        const QPoint global = w->mapToGlobal(QPoint(at.x, at.y + 20));
        QToolTip::showText(global, QString::fromUtf16(t.text.GetString(), t.text.GetLength()), w, area,
                           10000);
        shown = true;
    }
    void Hide() {
        timer.stop();
        if (shown) {
            QToolTip::hideText();
        }
        shown = false;
    }
};

CToolTipCtrl::CToolTipCtrl() : m_impl(std::make_unique<Impl>()) {
    m_impl->timer.setSingleShot(true);
    m_impl->timer.setInterval(500);
    // The raw pointer cannot outlive its target, since the timer is a member of the same Impl.
    QObject::connect(&m_impl->timer, &QTimer::timeout, [impl = m_impl.get()] { impl->Show(); });
}

CToolTipCtrl::~CToolTipCtrl() {
    m_impl->Hide();
}

BOOL CToolTipCtrl::Create(CWnd* owner, DWORD) {
    m_impl->owner = owner ? owner->Widget() : nullptr;
    return m_impl->owner != nullptr;
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCWSTR text, LPCRECT rect, UINT) {
    if (!window || !rect) {
        return FALSE;
    }
    m_impl->tools.push_back(Impl::Tool{window->m_hWnd, *rect, CString(text ? text : u"")});
    return TRUE;
}

void CToolTipCtrl::RelayEvent(const MSG* msg) {
    if (!msg) {
        return;
    }
    if (msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP || msg->message == WM_KEYDOWN) {
        m_impl->Hide();
        // Forgetting the tool lets the next move over it start the delay afresh.
        m_impl->current = -1;
        return;
    }
    if (msg->message != WM_MOUSEMOVE) {
        return;
    }
    const POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    int found = -1;
    for (size_t i = 0; i < m_impl->tools.size(); ++i) {
        // Where tools overlap, the one added first wins.
        if (m_impl->tools[i].window == msg->hwnd && PtInRect(&m_impl->tools[i].rect, p)) {
            found = static_cast<int>(i);
            break;
        }
    }
    // Stored even when the tool stays the same, so the tip opens at the latest position although
    // the delay counts from entering the tool.
    m_impl->at = p;
    if (found == m_impl->current) {
        return;
    }
    m_impl->Hide();
    m_impl->current = found;
    if (found >= 0) {
        m_impl->timer.start();
    }
}

int CToolTipCtrl::GetToolCount() const {
    return static_cast<int>(m_impl->tools.size());
}

CString CToolTipCtrl::GetShownText() const {
    // Qt can close the tip by itself, on its timeout or when the mouse leaves the area, so the
    // flag alone is not enough.
    if (!m_impl->shown || m_impl->current < 0 || !QToolTip::isVisible()) {
        return CString();
    }
    return m_impl->tools[static_cast<size_t>(m_impl->current)].text;
}

void CToolTipCtrl::Pop() {
    // The current tool is kept, so moving on within it does not bring the tip back.
    m_impl->Hide();
}

void CToolTipCtrl::SetDelayTime(int initial) {
    m_impl->timer.setInterval(initial);
}
