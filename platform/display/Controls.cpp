/*
 * Builds the standard controls from Qt widgets and carries the control classes' calls over to
 * them. CreateControl picks the widget by class name, records id and styles in its CWindowData and
 * connects its signals, which reach the parent window as WM_COMMAND; the list sends WM_NOTIFY
 * itself. Item, selection and range state lives in the widgets, and the control classes look their
 * widget up again on each call. A control must therefore be created and attached first; without a
 * fitting widget a call does nothing or gives an error or empty value.
 */
#include "Controls.h"
#include "ControlWidgets.h"
#include "DeviceContextRaster.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <limits>

namespace {

QString Q(LPCWSTR text) {
    return QString::fromUtf16(text ? text : u"");
}

CString C(const QString& s) {
    return CString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<int>(s.size()));
}

// A null class name matches nothing, so CreateControl refuses it like an unknown one.
bool SameClass(LPCWSTR a, const char16_t* b) {
    return a && CString(a).CompareNoCase(b) == 0;
}

// The cast gives null both for a missing widget and for one of another type, so callers need a
// single test.
template <typename T> T* As(const CWnd* wnd) {
    return qobject_cast<T*>(wnd->Widget());
}

// The control created last in parent before widget: the buddy of an auto-buddy up-down.
QLineEdit* PreviousEdit(QWidget* parent, QWidget* self) {
    QLineEdit* last = nullptr;
    // Qt lists children in the order they were added, unless one is raised or lowered, so the walk
    // sees the controls in creation order and stops at the up-down itself.
    for (QObject* o : parent->children()) {
        if (o == self) {
            break;
        }
        // Widgets without window data are not controls and do not count as the previous one.
        if (auto* w = qobject_cast<QWidget*>(o); w && CWindowData::Of(w, false)) {
            // A control that is no edit box resets last to null. Edit, label, up-down therefore
            // gives no buddy; label, edit, up-down gives the edit.
            last = qobject_cast<QLineEdit*>(w);
        }
    }
    return last;
}

} // namespace

// The id travels in the low word and the notification code in the high word of WPARAM, the
// control's handle in LPARAM. A control without a parent window notifies nobody.
void NotifyParent(HWND child, WORD code) {
    HWND parent = ::GetParent(child);
    if (parent) {
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(child), code),
                     reinterpret_cast<LPARAM>(child));
    }
}

// Gives null for a parent without a widget or an unknown class, before any widget is made. The new
// widget is a Qt child of the parent and is deleted with it. The steps after the class choice
// depend on their order: data, font, geometry, buddy, then showing.
HWND CreateControl(LPCWSTR className, LPCWSTR text, DWORD style, DWORD exStyle, const RECT& rect, HWND parent,
                   int id) {
    QWidget* parentWidget = WidgetOfWindow(parent);
    if (!parentWidget) {
        return nullptr;
    }
    QWidget* w = nullptr;
    // right and bottom lie just outside the rectangle: left 10 and right 60 give a width of 50.
    const QRect geometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (SameClass(className, WC_BUTTON)) {
        const DWORD type = style & BS_TYPEMASK;
        if (type == BS_GROUPBOX) {
            w = new QGroupBox(Q(text), parentWidget);
            // The controls inside a group box are its siblings, not its children. Letting the
            // mouse through keeps the frame from taking their clicks.
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        } else if (type == BS_AUTOCHECKBOX) {
            w = new QCheckBox(Q(text), parentWidget);
        } else {
            auto* b = new CButtonWidget(parentWidget);
            b->setText(Q(text));
            b->setDefault(type == BS_DEFPUSHBUTTON);
            b->setAutoDefault(type != BS_OWNERDRAW);
            w = b;
        }
        // Catches check boxes and push buttons alike; a group box is no QAbstractButton and sends
        // no click. Qt toggles a check box before it emits clicked, so a BN_CLICKED handler reads
        // the new state from GetCheck.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            QObject::connect(b, &QAbstractButton::clicked, b,
                             [b] { NotifyParent(WindowOfWidget(b), BN_CLICKED); });
        }
    } else if (SameClass(className, WC_EDIT)) {
        auto* e = new QLineEdit(parentWidget);
        // Qt cuts text at 32767 characters by default, set by the program or not; an edit box
        // keeps whatever it is given.
        e->setMaxLength(std::numeric_limits<int>::max());
        // Set before the signal is connected, so the initial text sends no EN_CHANGE. Later
        // changes send it whether typed or set by the program.
        e->setText(Q(text));
        e->setFrame(true);
        QObject::connect(e, &QLineEdit::textChanged, e, [e] { NotifyParent(WindowOfWidget(e), EN_CHANGE); });
        w = e;
    } else if (SameClass(className, WC_STATIC)) {
        auto* l = new QLabel(Q(text), parentWidget);
        // SS_CENTERIMAGE centres a single line vertically.
        l->setAlignment(Qt::AlignLeft | ((style & 0x0200) ? Qt::AlignVCenter : Qt::AlignTop));
        w = l;
    } else if (SameClass(className, WC_COMBOBOX)) {
        auto* c = new QComboBox(parentWidget);
        c->setEditable(false);
        // activated fires only when the user picks an entry, so SetCurSel and the insertions send
        // no CBN_SELCHANGE.
        QObject::connect(c, qOverload<int>(&QComboBox::activated), c,
                         [c] { NotifyParent(WindowOfWidget(c), CBN_SELCHANGE); });
        w = c;
    } else if (SameClass(className, WC_LISTVIEW)) {
        auto* l = new CListViewWidget(parentWidget);
        l->header()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
        l->setSelectionMode((style & 0x0004) ? QAbstractItemView::SingleSelection // LVS_SINGLESEL
                                             : QAbstractItemView::ExtendedSelection);
        w = l;
    } else if (SameClass(className, UPDOWN_CLASS)) {
        w = new CUpDownWidget(parentWidget);
    } else {
        return nullptr;
    }
    // The id must be stored before any signal fires, since NotifyParent puts it into the message.
    CWindowData* d = CWindowData::Of(w, true);
    d->id = id;
    d->style = style;
    d->exStyle = exStyle;
    // The control takes a copy of the parent's font as it is now. This comes before the combo box
    // below is measured, because its item and box heights depend on the font.
    if (CWindowData* pd = CWindowData::Of(parentWidget, false); pd && pd->hasFont) {
        d->font = pd->font;
        d->hasFont = true;
        w->setFont(QtFontFromLogFont(pd->font));
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // The template height is the height of the dropped list; the box itself takes its natural height.
        const int item = std::max(c->fontMetrics().height(), 1);
        // With a template height of 100, a box of 24 and items of 15, (100 - 24) / 15 shows 5
        // entries. At least one is shown even when the template is lower than the box.
        c->setMaxVisibleItems(std::max(1, (geometry.height() - c->sizeHint().height()) / item));
        c->setGeometry(geometry.x(), geometry.y(), geometry.width(), c->sizeHint().height());
    } else {
        w->setGeometry(geometry);
    }
    // Runs after setGeometry, because a right-aligned up-down replaces its template rectangle with
    // one at the buddy's edge. The stored styles are what Step and eventFilter consult later.
    if (auto* u = qobject_cast<CUpDownWidget*>(w)) {
        u->styles = style;
        if (style & UDS_AUTOBUDDY) {
            u->AttachBuddy(PreviousEdit(parentWidget, u), style);
        }
    }
    w->setEnabled(!(style & WS_DISABLED));
    // WS_TABSTOP allows focus by Tab and by click. Without it labels and group boxes take none,
    // and other controls only by click.
    w->setFocusPolicy((style & WS_TABSTOP)                                        ? Qt::StrongFocus
                      : (qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w)) ? Qt::NoFocus
                                                                                  : Qt::ClickFocus);
    // Overrides WS_TABSTOP too: pressing an arrow must leave the focus where it is, usually in the
    // edit box.
    if (qobject_cast<CUpDownWidget*>(w)) {
        w->setFocusPolicy(Qt::NoFocus);
    }
    // Qt keeps a child added to an already visible parent hidden until it is shown. Doing this
    // last avoids showing it at a provisional place.
    if (style & WS_VISIBLE) {
        w->show();
    }
    return d;
}

// --- widgets ---

void CButtonWidget::paintEvent(QPaintEvent* event) {
    CWindowData* d = CWindowData::Of(this, false);
    // The type is read from the stored style at each paint; anything but BS_OWNERDRAW is left to
    // Qt.
    if (!d || (d->style & BS_TYPEMASK) != BS_OWNERDRAW) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // The device context and the item record below live on the stack for this one paint. A
    // WM_DRAWITEM handler must not keep the pointers it gets.
    CRasterDC dc(painter, 96);
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(d->id);
    item.itemAction = ODA_DRAWENTIRE;
    // Taken from the live widget: a focused button held down gives ODS_SELECTED | ODS_FOCUS.
    item.itemState =
        (isDown() ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0) | (isEnabled() ? 0 : ODS_DISABLED);
    item.hwndItem = d;
    item.hDC = &dc;
    item.rcItem = RECT{0, 0, width(), height()};
    HWND parent = ::GetParent(d);
    if (parent) {
        // With a parent window the drawing request goes there. Only a button without one asks its
        // own attached object directly, which for CButton ends in DrawItem.
        SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(d->id), reinterpret_cast<LPARAM>(&item));
    } else if (d->wnd) {
        LRESULT r = 0;
        d->wnd->OnChildNotify(WM_DRAWITEM, static_cast<WPARAM>(d->id), reinterpret_cast<LPARAM>(&item), &r);
    }
}

CListViewWidget::CListViewWidget(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets Qt measure one row for all of them, which holds only while every row has the same
    // height.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    // A tree widget starts with one column; here columns exist only once InsertColumn adds them.
    setColumnCount(0);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Allows a column to be narrowed to width 0.
    header()->setMinimumSectionSize(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // One signal may cover several rows, and the message carries just an NMHDR. A handler has to
    // ask the list what is selected and must not read a larger record through LPARAM. Selection
    // changes made by the program are reported as well.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        HWND self = WindowOfWidget(this);
        NMHDR header;
        header.hwndFrom = self;
        header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(self));
        header.code = LVN_ITEMCHANGED;
        if (HWND parent = ::GetParent(self)) {
            SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        }
    });
}

void CListViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt handles the click before the parent hears of it. NM_DBLCLK is sent even when the click
    // hit no row.
    QTreeWidget::mouseDoubleClickEvent(event);
    HWND self = WindowOfWidget(this);
    NMHDR header;
    header.hwndFrom = self;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(self));
    header.code = NM_DBLCLK;
    if (HWND parent = ::GetParent(self)) {
        SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    }
}

// The parameter hides the member of the same name and decides only the alignment here. Step and
// eventFilter read the member, which CreateControl sets before this call. A null edit leaves the
// arrows without a buddy.
void CUpDownWidget::AttachBuddy(QLineEdit* edit, DWORD styles) {
    buddy = edit;
    if (!buddy) {
        return;
    }
    buddy->installEventFilter(this);
    if (styles & UDS_ALIGNRIGHT) {
        // The arrows take the right end of the buddy's rectangle; the buddy shrinks by their width.
        const QRect b = buddy->geometry();
        const int w = GetSystemMetrics(SM_CXVSCROLL);
        // Both rectangles derive from b, read before the buddy shrinks. With a buddy 100 wide and
        // arrows of 17, the edit keeps 83 and the arrows start 83 to the right of its left edge.
        buddy->setGeometry(b.x(), b.y(), std::max(b.width() - w, 1), b.height());
        setGeometry(b.x() + b.width() - w, b.y(), w, b.height());
    }
}

// Starts from the number now in the buddy, so that typed values count; text that is no integer
// falls back to the last position. With lower 100 and upper 0, a delta of 1 takes 50 to 49.
void CUpDownWidget::Step(int delta) {
    int value = position;
    if (buddy && (styles & UDS_SETBUDDYINT)) {
        bool ok = false;
        const int typed = buddy->text().trimmed().toInt(&ok);
        if (ok) {
            value = typed;
        }
    }
    // std::clamp needs its bounds in order, which an inverted range does not give.
    const int lo = std::min(lower, upper);
    const int hi = std::max(lower, upper);
    // An inverted range counts the other way, as on Windows.
    value += (lower <= upper) ? delta : -delta;
    // Also pulls in typed values: 500 in a range of 0 to 100 steps to 501 and ends at 100.
    value = std::clamp(value, lo, hi);
    // Stored before the text is set, because setText can send EN_CHANGE and a handler may then ask
    // for the position.
    position = value;
    if (buddy && (styles & UDS_SETBUDDYINT)) {
        buddy->setText(QString::number(value));
    }
    update();
}

void CUpDownWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int half = height() / 2;
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        // The lower button takes the odd pixel: a height of 15 splits into 7 and 8.
        button.rect = i == 0 ? QRect(0, 0, width(), half) : QRect(0, half, width(), height() - half);
        const bool down = (i == 0 && pressed > 0) || (i == 1 && pressed < 0);
        button.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = button.rect.adjusted(3, 1, -3, -1);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow,
                               &painter, this);
    }
}

void CUpDownWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        return;
    }
    // Set before Step, whose closing update() then also paints the arrow as held. One press makes
    // one step.
    pressed = event->position().y() < height() / 2 ? 1 : -1;
    Step(pressed);
}

void CUpDownWidget::mouseReleaseEvent(QMouseEvent*) {
    pressed = 0;
    update();
}

// Sees the buddy's keys before the edit box does. Answering true for Up and Down keeps them from
// reaching the edit; other keys pass on untouched.
bool CUpDownWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy && (styles & UDS_ARROWKEYS) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- CButton ---

BOOL CButton::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    HWND h = CreateControl(WC_BUTTON, text, style, 0, rect, parent ? parent->m_hWnd : nullptr,
                           static_cast<int>(id));
    if (!h || !Attach(h)) {
        return FALSE;
    }
    // Called after Attach, so that an override already finds the window handle in place.
    PreSubclassWindow();
    return TRUE;
}

int CButton::GetCheck() const {
    auto* b = As<QAbstractButton>(this);
    return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
    if (auto* b = As<QAbstractButton>(this)) {
        // Any value but BST_CHECKED clears the mark. Qt emits no clicked for this, so the parent
        // gets no BN_CLICKED.
        b->setChecked(check == BST_CHECKED);
    }
}

UINT CButton::GetButtonStyle() const {
    return GetStyle() & 0xFF;
}

void CButton::SetButtonStyle(UINT style, BOOL redraw) {
    // Only the low byte is replaced; window styles such as WS_VISIBLE lie above it and stay.
    ModifyStyle(0xFF, style & 0xFF);
    if (redraw) {
        Invalidate();
    }
}

// Does nothing by default; a class for owner-drawn buttons overrides it.
void CButton::DrawItem(DRAWITEMSTRUCT*) {}

// Turns a WM_DRAWITEM handed back to the button into a DrawItem call. TRUE says the message was
// handled, FALSE leaves it to the caller; result may be null.
BOOL CButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        if (result) {
            *result = TRUE;
        }
        return TRUE;
    }
    return FALSE;
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    HWND h =
        CreateControl(WC_EDIT, u"", style, 0, rect, parent ? parent->m_hWnd : nullptr, static_cast<int>(id));
    return h && Attach(h);
}

// --- CComboBox ---

namespace {

// Qt selects the first entry put into an empty combo box; a combo box here starts with none selected.
void InsertKeepingSelection(QComboBox* c, int index, const QString& text) {
    // Must be read before the insertion, which may already select the new entry.
    const bool none = c->currentIndex() < 0;
    c->insertItem(index, text);
    if (none) {
        c->setCurrentIndex(-1);
    }
}

} // namespace

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    HWND h = CreateControl(WC_COMBOBOX, u"", style, 0, rect, parent ? parent->m_hWnd : nullptr,
                           static_cast<int>(id));
    if (!h || !Attach(h)) {
        return FALSE;
    }
    PreSubclassWindow();
    return TRUE;
}

int CComboBox::AddString(LPCWSTR text) {
    auto* c = As<QComboBox>(this);
    if (!c) {
        return CB_ERR;
    }
    const QString s = Q(text);
    int index = c->count();
    // Passes over all entries not greater than the new text, ignoring case, so an equal text lands
    // behind the existing ones: adding "apple" to "Apple", "Pear" gives index 1. This relies on
    // the entries already being in order.
    if (GetStyle() & CBS_SORT) {
        index = 0;
        while (index < c->count() && QString::compare(c->itemText(index), s, Qt::CaseInsensitive) <= 0) {
            ++index;
        }
    }
    InsertKeepingSelection(c, index, s);
    return index;
}

// Ignores CBS_SORT. A negative index appends, an index equal to the count does too, and a larger
// one is refused.
int CComboBox::InsertString(int index, LPCWSTR text) {
    auto* c = As<QComboBox>(this);
    if (!c || index > c->count()) {
        return CB_ERR;
    }
    if (index < 0) {
        index = c->count();
    }
    InsertKeepingSelection(c, index, Q(text));
    return index;
}

int CComboBox::DeleteString(int index) {
    auto* c = As<QComboBox>(this);
    if (!c || index < 0 || index >= c->count()) {
        return CB_ERR;
    }
    c->removeItem(index);
    // Answers the number of entries left, not the index.
    return c->count();
}

void CComboBox::ResetContent() {
    if (auto* c = As<QComboBox>(this)) {
        c->clear();
    }
}

int CComboBox::GetCount() const {
    auto* c = As<QComboBox>(this);
    return c ? c->count() : CB_ERR;
}

int CComboBox::GetCurSel() const {
    auto* c = As<QComboBox>(this);
    // Qt's -1 for no selection is the same value as CB_ERR, so it needs no translation.
    return c ? c->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
    auto* c = As<QComboBox>(this);
    if (!c) {
        return CB_ERR;
    }
    // An index out of range clears the selection. CB_ERR is therefore also the answer to a
    // deliberate -1.
    if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        return CB_ERR;
    }
    c->setCurrentIndex(index);
    return index;
}

void CComboBox::GetLBText(int index, CString& text) const {
    auto* c = As<QComboBox>(this);
    text = (c && index >= 0 && index < c->count()) ? C(c->itemText(index)) : CString();
}

// An invalid index gives 0 here, the length of the empty text, and not CB_ERR.
int CComboBox::GetLBTextLen(int index) const {
    CString text;
    GetLBText(index, text);
    return text.GetLength();
}

int CComboBox::FindString(int start, LPCWSTR prefix) const {
    auto* c = As<QComboBox>(this);
    if (!c || c->count() == 0) {
        return CB_ERR;
    }
    const QString p = Q(prefix);
    const int n = c->count();
    // The search begins behind start and wraps round, looking at start itself last: with 3 entries
    // and start 1 the order is 2, 0, 1. When start is the last entry, first equals n and the
    // modulo below brings it to 0.
    const int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        if (c->itemText(i).startsWith(p, Qt::CaseInsensitive)) {
            return i;
        }
    }
    return CB_ERR;
}

// Without a match the present selection stays.
int CComboBox::SelectString(int start, LPCWSTR prefix) {
    const int i = FindString(start, prefix);
    if (i != CB_ERR) {
        SetCurSel(i);
    }
    return i;
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    auto* c = As<QComboBox>(this);
    if (!c || index < 0 || index >= c->count()) {
        return CB_ERR;
    }
    // Stored as a 64-bit number, wide enough for the pointers of SetItemDataPtr. An entry that
    // never got data reads back as 0.
    c->setItemData(index, QVariant::fromValue(static_cast<qulonglong>(data)), Qt::UserRole);
    return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const {
    auto* c = As<QComboBox>(this);
    if (!c || index < 0 || index >= c->count()) {
        return static_cast<DWORD_PTR>(CB_ERR);
    }
    return static_cast<DWORD_PTR>(c->itemData(index, Qt::UserRole).toULongLong());
}

int CComboBox::SetItemDataPtr(int index, void* data) {
    return SetItemData(index, reinterpret_cast<DWORD_PTR>(data));
}

// An invalid index gives CB_ERR as a pointer, with all bits set, so a null check does not catch
// it.
void* CComboBox::GetItemDataPtr(int index) const {
    return reinterpret_cast<void*>(GetItemData(index));
}

// --- CListCtrl ---

int CListCtrl::InsertColumn(int column, LPCWSTR heading, int, int width) {
    auto* l = As<CListViewWidget>(this);
    if (!l) {
        return -1;
    }
    QStringList labels;
    for (int i = 0; i < l->columnCount(); ++i) {
        labels << l->headerItem()->text(i);
    }
    // The position is clamped and the real one answered: asking for 99 in a list of 2 columns
    // gives 2.
    column = std::clamp(column, 0, static_cast<int>(labels.size()));
    // Qt can only add columns at the end, so the headings are collected, the new one is put among
    // them and the whole row is set again.
    labels.insert(column, Q(heading));
    l->setColumnCount(static_cast<int>(labels.size()));
    l->setHeaderLabels(labels);
    for (int i = 0; i < l->columnCount(); ++i) {
        l->headerItem()->setTextAlignment(i, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // A negative width keeps Qt's default.
    if (width >= 0) {
        l->header()->resizeSection(column, width);
    }
    return column;
}

int CListCtrl::GetColumnWidth(int column) const {
    auto* l = As<CListViewWidget>(this);
    return l ? l->header()->sectionSize(column) : 0;
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
    auto* l = As<CListViewWidget>(this);
    if (!l || column < 0 || column >= l->columnCount()) {
        return FALSE;
    }
    l->header()->resizeSection(column, width);
    return TRUE;
}

DWORD CListCtrl::GetExtendedStyle() const {
    auto* l = As<CListViewWidget>(this);
    return l ? l->extendedStyle : 0;
}

DWORD CListCtrl::SetExtendedStyle(DWORD style) {
    auto* l = As<CListViewWidget>(this);
    if (!l) {
        return 0;
    }
    const DWORD old = l->extendedStyle;
    // Replaces the whole set of bits, so a caller that adds one must pass the old ones along. Only
    // full-row select changes the widget; the others are just kept for GetExtendedStyle.
    l->extendedStyle = style;
    l->setSelectionBehavior((style & LVS_EX_FULLROWSELECT) ? QAbstractItemView::SelectRows
                                                           : QAbstractItemView::SelectItems);
    return old;
}

int CListCtrl::GetItemCount() const {
    auto* l = As<CListViewWidget>(this);
    return l ? l->topLevelItemCount() : 0;
}

int CListCtrl::InsertItem(int index, LPCWSTR text) {
    auto* l = As<CListViewWidget>(this);
    if (!l) {
        return -1;
    }
    index = std::clamp(index, 0, l->topLevelItemCount());
    auto* item = new QTreeWidgetItem();
    item->setText(0, Q(text));
    // The list takes ownership of the item. The index answered is the clamped one, where the row
    // really is.
    l->insertTopLevelItem(index, item);
    return index;
}

BOOL CListCtrl::SetItemText(int index, int column, LPCWSTR text) {
    auto* l = As<CListViewWidget>(this);
    QTreeWidgetItem* item = l ? l->topLevelItem(index) : nullptr;
    // Column 0 is accepted even before a column exists, matching InsertItem, which sets its text
    // there. Qt gives a null item for a row out of range, so the row needs no test of its own.
    if (!item || column < 0 || column >= std::max(l->columnCount(), 1)) {
        return FALSE;
    }
    item->setText(column, Q(text));
    return TRUE;
}

CString CListCtrl::GetItemText(int index, int column) const {
    auto* l = As<CListViewWidget>(this);
    QTreeWidgetItem* item = l ? l->topLevelItem(index) : nullptr;
    return item ? C(item->text(column)) : CString();
}

BOOL CListCtrl::DeleteItem(int index) {
    auto* l = As<CListViewWidget>(this);
    // Taking the item out hands its ownership back, hence the delete; a row out of range gives
    // null, which delete ignores.
    QTreeWidgetItem* item = l ? l->takeTopLevelItem(index) : nullptr;
    delete item;
    return item != nullptr;
}

BOOL CListCtrl::DeleteAllItems() {
    auto* l = As<CListViewWidget>(this);
    if (!l) {
        return FALSE;
    }
    l->clear();
    return TRUE;
}

UINT CListCtrl::GetSelectedCount() const {
    UINT n = 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        n += GetItemState(i, LVIS_SELECTED) ? 1 : 0;
    }
    return n;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    for (int i = 0; i < GetItemCount(); ++i) {
        if (GetItemState(i, LVIS_SELECTED)) {
            // A position is the row index plus one, dressed as a pointer, so that row 0 differs
            // from the null that ends the walk.
            return reinterpret_cast<POSITION>(static_cast<UINT_PTR>(i + 1));
        }
    }
    return nullptr;
}

// Answers the row the position stands for and moves on to the next selected one. With rows 1 and 4
// selected, position 2 gives row 1 and becomes 5; the next call gives row 4 and null. Positions
// are plain indexes, so deleting a row during the walk shifts the rows behind them.
int CListCtrl::GetNextSelectedItem(POSITION& position) const {
    const int index = static_cast<int>(reinterpret_cast<UINT_PTR>(position)) - 1;
    position = nullptr;
    for (int i = index + 1; i < GetItemCount(); ++i) {
        if (GetItemState(i, LVIS_SELECTED)) {
            position = reinterpret_cast<POSITION>(static_cast<UINT_PTR>(i + 1));
            break;
        }
    }
    return index;
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    auto* l = As<CListViewWidget>(this);
    QTreeWidgetItem* item = l ? l->topLevelItem(index) : nullptr;
    if (!item) {
        return FALSE;
    }
    // mask says which bits of state count; a bit outside it leaves the item as it is.
    if (mask & LVIS_SELECTED) {
        item->setSelected((state & LVIS_SELECTED) != 0);
    }
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
        // NoUpdate moves the focus alone; the usual way of setting the current item would change
        // the selection too.
        l->selectionModel()->setCurrentIndex(l->indexFromItem(item), QItemSelectionModel::NoUpdate);
    }
    return TRUE;
}

UINT CListCtrl::GetItemState(int index, UINT mask) const {
    auto* l = As<CListViewWidget>(this);
    QTreeWidgetItem* item = l ? l->topLevelItem(index) : nullptr;
    if (!item) {
        return 0;
    }
    UINT state = 0;
    if (item->isSelected()) {
        state |= LVIS_SELECTED;
    }
    // The focused row is Qt's current item, which need not be selected.
    if (l->currentItem() == item) {
        state |= LVIS_FOCUSED;
    }
    return state & mask;
}

// --- CSpinButtonCtrl ---

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    if (auto* u = As<CUpDownWidget>(this)) {
        // Kept as given, even when lower is above upper. The position is not touched; the next
        // Step brings it into the new range.
        u->lower = lower;
        u->upper = upper;
    }
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    // Without a widget both references keep the caller's values.
    if (auto* u = As<CUpDownWidget>(this)) {
        lower = u->lower;
        upper = u->upper;
    }
}

int CSpinButtonCtrl::SetPos32(int position) {
    auto* u = As<CUpDownWidget>(this);
    if (!u) {
        return 0;
    }
    const int old = u->position;
    // Stored before the buddy's text changes, for the same reason as in Step. The position before
    // the call is answered.
    u->position = position;
    if (u->buddy && (u->styles & UDS_SETBUDDYINT)) {
        u->buddy->setText(QString::number(position));
    }
    return old;
}

int CSpinButtonCtrl::GetPos32(BOOL* error) const {
    auto* u = As<CUpDownWidget>(this);
    if (error) {
        *error = u == nullptr;
    }
    // Gives the position last set or stepped to. A number typed into the buddy enters it only with
    // the next Step.
    return u ? u->position : 0;
}

CWnd* CSpinButtonCtrl::GetBuddy() const {
    auto* u = As<CUpDownWidget>(this);
    return u && u->buddy ? CWnd::FromHandle(WindowOfWidget(u->buddy)) : nullptr;
}

#include "moc_ControlWidgets.cpp"
