/*
 * Runs a modal tabbed dialog in Qt and talks to its pages through WM_NOTIFY messages. DoModal
 * builds the widgets, shows the start page and blocks in exec; a tab change goes through
 * OnTabChanged to Activate, and a button click through WM_COMMAND to OnCommand and one of the
 * Press methods. m_active is the index of the page in use, and a page without a window is passed
 * over on OK, Cancel and Help. Pages have to be added before DoModal, which makes one tab per page
 * in the order of m_pages.
 */
#include "PropertySheet.h"
#include "DialogWidgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

// --- CPropertyPage ---

CPropertyPage::CPropertyPage(const CDialogTemplate* tmpl) : CDialog(tmpl, nullptr) {}

CString CPropertyPage::Caption() const {
    return CString(m_template->caption ? m_template->caption : u"");
}

BOOL CPropertyPage::OnSetActive() {
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() {
    return UpdateData(TRUE);
}

// A page's OK and Cancel come from the sheet; they never end a dialog of their own.
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) {
        return FALSE;
    }
    // The result starts at 0, which the sheet reads as consent to leave the page.
    if (result) {
        *result = 0;
    }
    switch (header->code) {
    case PSN_SETACTIVE:
        return OnSetActive() ? TRUE : FALSE;
    case PSN_KILLACTIVE:
        // The answer is inverted: OnKillActive gives TRUE when the page may be left, while a
        // nonzero result tells the sheet to stay. Without a result pointer the page is not asked
        // at all.
        if (result) {
            *result = OnKillActive() ? FALSE : TRUE;
        }
        return TRUE;
    case PSN_APPLY:
        OnOK();
        return TRUE;
    case PSN_RESET:
        OnCancel();
        return TRUE;
    case PSN_HELP:
        return TRUE;
    default:
        return FALSE;
    }
}

// --- CPropertySheet ---

struct CPropertySheet::Impl {
    CQtDialog* dialog = nullptr;
    QTabWidget* tabs = nullptr;
    QPushButton* help = nullptr;
};

CPropertySheet::CPropertySheet(LPCWSTR caption, CWnd* parent, UINT startPage)
    : m_impl(new Impl), m_caption(caption ? caption : u""), m_parent(parent) {
    m_psh.nStartPage = startPage;
}

CPropertySheet::~CPropertySheet() {
    if (m_hWnd) {
        DestroyWindow();
    }
    delete m_impl;
}

// Keeps the bare pointer and the destructor does not delete it, so the page must be non-null and
// has to live as long as the sheet uses it.
void CPropertySheet::AddPage(CPropertyPage* page) {
    page->m_sheet = this;
    m_pages.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return GetPage(m_active);
}

namespace {

// The header can live on the stack because SendMessage returns after the page has handled it. For
// PSN_KILLACTIVE a nonzero answer means the page refuses to be left.
LRESULT Notify(CPropertyPage* page, HWND sheet, UINT code) {
    NMHDR header;
    header.hwndFrom = sheet;
    header.idFrom = 0;
    header.code = code;
    return page->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

} // namespace

void CPropertySheet::Activate(int index) {
    CPropertyPage* page = GetPage(index);
    if (!page) {
        return;
    }
    // The page window is made on the first visit, inside the host widget of its tab; a later visit
    // reuses it.
    if (!page->m_hWnd) {
        QWidget* host = m_impl->tabs->widget(index);
        page->CreateChild(host);
    }
    // Set before the page is told, so a page that asks the sheet for the active page in
    // OnSetActive gets itself.
    m_active = index;
    Notify(page, m_hWnd, PSN_SETACTIVE);
    if (m_impl->help) {
        m_impl->help->setEnabled((page->m_psp.dwFlags & PSP_HASHELP) != 0);
    }
}

void CPropertySheet::OnTabChanged(int index) {
    if (m_switching || index == m_active) {
        return;
    }
    // Qt has already switched tabs when this runs, so a refusal is undone by switching back to
    // m_active, which still names the old page.
    if (CPropertyPage* old = GetActivePage(); old && old->m_hWnd) {
        if (Notify(old, m_hWnd, PSN_KILLACTIVE)) {
            m_switching = true;
            m_impl->tabs->setCurrentIndex(m_active);
            m_switching = false;
            return;
        }
    }
    Activate(index);
}

BOOL CPropertySheet::SetActivePage(int index) {
    if (!GetPage(index)) {
        return FALSE;
    }
    // Without tabs no dialog is running, so the index is kept as the start page of the next
    // DoModal.
    if (!m_impl->tabs) {
        m_psh.nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    // setCurrentIndex runs OnTabChanged before it returns, so m_active then shows whether the old
    // page agreed to be left.
    m_impl->tabs->setCurrentIndex(index);
    return m_active == index;
}

INT_PTR CPropertySheet::DoModal() {
    QWidget* owner = m_parent ? m_parent->Widget() : nullptr;
    if (!owner) {
        owner = DefaultDialogOwner();
    }
    auto* dialog = new CQtDialog(owner);
    m_impl->dialog = dialog;
    dialog->setWindowTitle(QString::fromUtf16(m_caption.GetString()));
    auto* layout = new QVBoxLayout(dialog);
    auto* tabs = new QTabWidget(dialog);
    m_impl->tabs = tabs;
    // Every page gets the size of the largest template.
    SIZE largest{0, 0};
    for (CPropertyPage* page : m_pages) {
        const SIZE s = page->TemplateSize();
        largest.cx = std::max(largest.cx, s.cx);
        largest.cy = std::max(largest.cy, s.cy);
    }
    if (!m_pages.empty()) {
        dialog->setFont(QtFontFromLogFont(DialogFont(*m_pages.front()->Template())));
    }
    for (CPropertyPage* page : m_pages) {
        auto* host = new QWidget();
        host->setFixedSize(largest.cx, largest.cy);
        tabs->addTab(host, QString::fromUtf16(page->Caption().GetString()));
    }
    layout->addWidget(tabs);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    const auto addButton = [&](const QString& text, int id) {
        auto* b = new QPushButton(text, dialog);
        // An auto-default button would take the Enter key while it has the focus; this leaves
        // Enter to OK.
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, dialog,
                         [this, id] { SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); });
        buttons->addWidget(b);
        return b;
    };
    QPushButton* ok = addButton(QStringLiteral("OK"), IDOK);
    ok->setDefault(true);
    addButton(QStringLiteral("Cancel"), IDCANCEL);
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) {
        addButton(QStringLiteral("&Apply"), 0x3021)->setEnabled(false);
    }
    if (m_psh.dwFlags & PSH_HASHELP) {
        m_impl->help = addButton(QStringLiteral("Help"), IDHELP);
    }
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    CWindowData* d = CWindowData::Of(dialog, true);
    Attach(d);
    // Stands unless PressOK replaces it, so a dialog ended in some other way counts as cancelled.
    m_result = IDCANCEL;
    m_active = -1;
    // A start page past the end falls back to the last one: 7 with three pages gives 2. With no
    // pages the range is 0 to 0, and Activate returns at once because GetPage(0) is null.
    const int start = std::clamp<int>(static_cast<int>(m_psh.nStartPage), 0, std::max(GetPageCount() - 1, 0));
    m_switching = true;
    tabs->setCurrentIndex(start);
    m_switching = false;
    Activate(start);
    // Connected after the start page is active, so choosing the first tab does not run
    // OnTabChanged as well.
    QObject::connect(tabs, &QTabWidget::currentChanged, dialog, [this](int index) { OnTabChanged(index); });
    dialog->exec();
    DestroyWindow();
    // With these null again, SetActivePage goes back to choosing a start page and the Press
    // methods find no dialog to end.
    m_impl->dialog = nullptr;
    m_impl->tabs = nullptr;
    m_impl->help = nullptr;
    return m_result;
}

void CPropertySheet::PressOK() {
    CPropertyPage* active = GetActivePage();
    // Asking the active page is enough, since a page the user moved away from had to agree in
    // OnTabChanged. A refusal leaves the dialog open with nothing applied.
    if (active && active->m_hWnd && Notify(active, m_hWnd, PSN_KILLACTIVE)) {
        return;
    }
    for (CPropertyPage* page : m_pages) {
        if (page->m_hWnd) {
            Notify(page, m_hWnd, PSN_APPLY);
        }
    }
    m_result = IDOK;
    if (m_impl->dialog) {
        m_impl->dialog->done(IDOK);
    }
}

void CPropertySheet::PressCancel() {
    for (CPropertyPage* page : m_pages) {
        if (page->m_hWnd) {
            Notify(page, m_hWnd, PSN_RESET);
        }
    }
    m_result = IDCANCEL;
    if (m_impl->dialog) {
        m_impl->dialog->done(IDCANCEL);
    }
}

void CPropertySheet::PressHelp() {
    if (CPropertyPage* page = GetActivePage(); page && page->m_hWnd) {
        Notify(page, m_hWnd, PSN_HELP);
    }
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case IDOK:
        PressOK();
        return TRUE;
    case IDCANCEL:
        PressCancel();
        return TRUE;
    case IDHELP:
        PressHelp();
        return TRUE;
    default:
        return FALSE;
    }
}
