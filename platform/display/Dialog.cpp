/*
 * Turns dialog templates into live Qt windows and moves values between their controls and the
 * dialog object's variables. DoModal and CreateChild follow the same path: measure the template's
 * font, size the window, attach it to this object, create the controls, then call OnInitDialog,
 * which loads the variables through UpdateData. A button click comes back through OnCommand; OK
 * saves through UpdateData and ends the dialog only if that succeeds. A failed exchange travels as
 * an exception from CDataExchange::Fail to UpdateData. The base units must be measured before
 * controls are created, since their rectangles are scaled by them.
 */
#include "Dialog.h"
#include "DialogWidgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLineEdit>

#include <cctype>
#include <climits>

// --- template geometry ---

LOGFONTW DialogFont(const CDialogTemplate& tmpl) {
    LOGFONTW lf{};
    QString face = QString::fromUtf16(tmpl.faceName ? tmpl.faceName : u"");
    if (face.isEmpty() || !QFontDatabase::hasFamily(face)) {
        face = QFontInfo(QApplication::font()).family();
    }
    lstrcpynW(lf.lfFaceName, reinterpret_cast<const char16_t*>(face.utf16()), LF_FACESIZE);
    // A negative height asks for character height without internal leading. A point size of 0
    // counts as 8, which at 96 dpi gives 8 × 96 / 72 = 10.67, rounded to -11.
    lf.lfHeight = -MulDiv(tmpl.pointSize ? tmpl.pointSize : 8, GetSystemDpi(), 72);
    lf.lfWeight = 400;
    return lf;
}

SIZE DialogBaseUnits(const LOGFONTW& font) {
    const QFontMetrics fm(QtFontFromLogFont(font));
    const int width =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The string holds 52 letters, so dividing by 26 gives twice the average width, and adding 1
    // before halving rounds it. A width of 338 gives 13, then 14 / 2 = 7.
    return SIZE{(width / 26 + 1) / 2, fm.height()};
}

RECT DialogUnitsToPixels(const RECT& u, SIZE base) {
    return RECT{MulDiv(u.left, base.cx, 4), MulDiv(u.top, base.cy, 8), MulDiv(u.right, base.cx, 4),
                MulDiv(u.bottom, base.cy, 8)};
}

// --- data exchange ---

HWND CDataExchange::PrepareCtrl(int id) {
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    // Remembered so that a later Fail knows which control to focus; an exchange routine must
    // therefore prepare its control before it can fail.
    m_last = h;
    m_lastIsEdit = false;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND h = PrepareCtrl(id);
    // Set after PrepareCtrl, which clears the flag.
    m_lastIsEdit = true;
    return h;
}

void CDataExchange::Fail() {
    // Focus moves only while saving; when loading, the exception alone is raised.
    if (m_bSaveAndValidate && m_last) {
        if (QWidget* w = WidgetOfWindow(m_last)) {
            w->setFocus(Qt::OtherFocusReason);
            if (auto* e = qobject_cast<QLineEdit*>(w); e && m_lastIsEdit) {
                e->selectAll();
            }
        }
    }
    throw CUserException();
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareEditCtrl(id);
    CWnd* w = CWnd::FromHandle(h);
    if (!w) {
        return;
    }
    if (dx->m_bSaveAndValidate) {
        w->GetWindowText(value);
    } else {
        w->SetWindowText(value);
    }
}

namespace {

// Whole decimal integer with optional blanks around it and an optional sign.
bool ParseInt(const CString& text, int& out) {
    // The result is written to out only on success, so a caller's value survives bad text.
    const std::string s = text.ToUtf8();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    const size_t digits = i;
    long long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        v = v * 10 + (s[i] - '0');
        // Stopping here keeps the long long from overflowing on long digit strings. One more than
        // INT_MAX is let through because the sign is not applied yet: 2147483648 is valid after a
        // minus, and the range check below refuses it otherwise.
        if (v > static_cast<long long>(INT_MAX) + 1) {
            return false;
        }
        ++i;
    }
    // Empty text, blanks alone or a bare sign have no digits and are refused.
    if (i == digits) {
        return false;
    }
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) {
        ++i;
    }
    if (i != s.size()) {
        return false;
    }
    v = negative ? -v : v;
    if (v > INT_MAX || v < INT_MIN) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareEditCtrl(id);
    CWnd* w = CWnd::FromHandle(h);
    if (!w) {
        return;
    }
    if (dx->m_bSaveAndValidate) {
        CString text;
        w->GetWindowText(text);
        int parsed = 0;
        if (!ParseInt(text, parsed)) {
            // The message comes before Fail because Fail throws: nothing after it runs, and value
            // keeps its old contents.
            AfxMessageBox(u"Please enter an integer.", MB_OK | MB_ICONEXCLAMATION);
            dx->Fail();
        }
        value = parsed;
    } else {
        CString text;
        text.Format(u"%d", value);
        w->SetWindowText(text);
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    auto* b = qobject_cast<QAbstractButton*>(WidgetOfWindow(h));
    if (!b) {
        return;
    }
    if (dx->m_bSaveAndValidate) {
        value = b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    } else {
        // Only BST_CHECKED ticks the button; other values, the indeterminate one included, show it
        // unticked.
        b->setChecked(value == BST_CHECKED);
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // DoDataExchange runs on every load and save, so a control that is already attached is left
    // alone rather than subclassed again.
    if (control.m_hWnd) {
        return;
    }
    HWND h = dx->PrepareCtrl(id);
    if (h) {
        control.SubclassWindow(h);
    }
}

// --- CDialog ---

void CQtDialog::reject() {
    // Sending the command instead of closing lets an OnCancel override keep the dialog open.
    // QDialog's own handling is used only when no dialog object is attached.
    if (CWindowData* d = CWindowData::Of(this, false); d && d->wnd) {
        d->wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    } else {
        QDialog::reject();
    }
}

CDialog::CDialog(const CDialogTemplate* tmpl, CWnd* parent) : m_template(tmpl), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

SIZE CDialog::TemplateSize() const {
    // The font is measured afresh instead of using m_baseUnits, so the size can be asked for
    // before a window exists. With base units 6 × 13, a 200 × 100 template is 300 × 163 pixels.
    const LOGFONTW font = DialogFont(*m_template);
    const RECT r = DialogUnitsToPixels(RECT{0, 0, m_template->cx, m_template->cy}, DialogBaseUnits(font));
    return SIZE{r.right, r.bottom};
}

void CDialog::MapDialogRect(LPRECT rect) const {
    // m_baseUnits is zero until DoModal or CreateChild sets it, and a rectangle mapped before then
    // collapses to zero.
    if (rect) {
        *rect = DialogUnitsToPixels(*rect, m_baseUnits);
    }
}

BOOL CDialog::CreateControls() {
    for (int i = 0; i < m_template->itemCount; ++i) {
        const CDialogItem& item = m_template->items[i];
        // Both corners are converted rather than position and size, so items that touch in dialog
        // units still touch after rounding.
        RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
        MapDialogRect(&r);
        // The first control that cannot be made stops the loop; the callers then destroy the
        // window with the controls already in it.
        if (!CreateControl(item.className, item.text, item.style, item.exStyle, r, m_hWnd, item.id)) {
            return FALSE;
        }
    }
    return TRUE;
}

INT_PTR CDialog::DoModal() {
    QWidget* owner = m_pParentWnd ? m_pParentWnd->Widget() : nullptr;
    if (!owner) {
        owner = DefaultDialogOwner();
    }
    auto* dialog = new CQtDialog(owner);
    m_font = DialogFont(*m_template);
    m_baseUnits = DialogBaseUnits(m_font);
    dialog->setFont(QtFontFromLogFont(m_font));
    dialog->setWindowTitle(QString::fromUtf16(m_template->caption ? m_template->caption : u""));
    const SIZE size = TemplateSize();
    dialog->setFixedSize(size.cx, size.cy);
    CWindowData* d = CWindowData::Of(dialog, true);
    d->id = m_template->id;
    d->style = m_template->style;
    d->font = m_font;
    d->hasFont = true;
    // Must come before CreateControls, which passes m_hWnd as the parent of each control.
    Attach(d);
    // Reset on each run, so a result left from an earlier DoModal cannot make this one skip its
    // loop.
    m_nModalResult = -1;
    if (!CreateControls()) {
        DestroyWindow();
        return -1;
    }
    const BOOL focusDefault = OnInitDialog();
    // An OnInitDialog that has set the focus itself returns FALSE to keep it; otherwise the first
    // enabled child that accepts Tab gets it.
    if (focusDefault) {
        for (QWidget* c : dialog->findChildren<QWidget*>()) {
            if ((c->focusPolicy() & Qt::TabFocus) && c->isEnabled()) {
                c->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    // Still negative means nobody has ended the dialog. If OnInitDialog called EndDialog, the loop
    // is not entered and that result is returned at once.
    if (m_nModalResult < 0) {
        dialog->exec();
    }
    // The handle is checked because the window may already have been destroyed while the loop ran.
    if (m_hWnd) {
        DestroyWindow();
    }
    return m_nModalResult;
}

BOOL CDialog::CreateChild(QWidget* host) {
    m_font = DialogFont(*m_template);
    m_baseUnits = DialogBaseUnits(m_font);
    auto* page = new CQtWindow(host, Qt::Widget);
    page->setFont(QtFontFromLogFont(m_font));
    const SIZE size = TemplateSize();
    page->setGeometry(0, 0, size.cx, size.cy);
    CWindowData* d = CWindowData::Of(page, true);
    d->id = m_template->id;
    d->style = m_template->style;
    d->font = m_font;
    d->hasFont = true;
    Attach(d);
    if (!CreateControls()) {
        DestroyWindow();
        return FALSE;
    }
    page->show();
    // The return value is ignored: a page does not take the default focus when it is created.
    OnInitDialog();
    return TRUE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        // Exchanges run in the order DoDataExchange lists them, so on failure the variables before
        // the failing one already hold their new values.
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result) {
    // Stored before done() because DoModal returns this member, not the result of exec(). On a
    // page made by CreateChild the widget is no QDialog, so storing the result is all that
    // happens.
    m_nModalResult = result;
    if (auto* dialog = qobject_cast<QDialog*>(Widget())) {
        dialog->done(result);
    }
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Other notifications from the OK and Cancel controls must not close the dialog.
    if (code != BN_CLICKED) {
        return FALSE;
    }
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

#include "moc_DialogWidgets.cpp"
