/*
 * Runs the colour, file and message dialogs modally on their Qt counterparts. Constructor
 * arguments are only stored; DoModal builds a fresh Qt dialog from them and writes the choice back
 * into the object, where the getters find it after IDOK.
 */
#include "CommonDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// A missing parent, or one without a widget, falls back to the default owner.
QWidget* Owner(CWnd* parent) {
    QWidget* w = parent ? parent->Widget() : nullptr;
    if (!w) {
        w = DefaultDialogOwner();
    }
    return w;
}

QString Q(const CString& s) {
    return QString::fromUtf16(s.GetString(), s.GetLength());
}

} // namespace

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent)
    : m_flags(flags), m_color(initial), m_parent(parent) {}

INT_PTR CColorDialog::DoModal() {
    // The custom-colour part of Qt's dialog is always shown, as CC_FULLOPEN asks.
    QColorDialog dialog(QColor(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)), Owner(m_parent));
    // Cancelling leaves m_color at the colour the dialog started with.
    if (dialog.exec() != QDialog::Accepted) {
        return IDCANCEL;
    }
    const QColor c = dialog.selectedColor();
    m_color = RGB(c.red(), c.green(), c.blue());
    return IDOK;
}

CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags,
                         LPCWSTR filter, CWnd* parent)
    : m_flags(flags), m_open(openFileDialog), m_defaultExtension(defaultExtension ? defaultExtension : u""),
      m_fileName(fileName ? fileName : u""), m_filter(filter ? filter : u""), m_parent(parent) {}

// Walks the name and pattern pairs: "Text|*.txt;*.csv|All|*.*||" becomes "Text (*.txt *.csv);;All
// (*.*)". After the second pair start stands on the last bar, the name comes out empty and the
// loop ends.
CString CFileDialog::QtFilter(LPCWSTR filter) {
    CString result;
    CString text(filter ? filter : u"");
    int start = 0;
    for (;;) {
        const int bar = text.Find(u'|', start);
        if (bar < 0) {
            break;
        }
        const CString name = text.Mid(start, bar - start);
        const int next = text.Find(u'|', bar + 1);
        // A pair counts only when a bar closes its patterns.
        if (name.IsEmpty() || next < 0) {
            break;
        }
        CString patterns = text.Mid(bar + 1, next - bar - 1);
        patterns.Replace(u';', u' ');
        // Qt reads the patterns from the last parentheses and, with the details hidden, shows the
        // rest: the name exactly as given.
        CString entry = name + u" (" + patterns + u")";
        if (!result.IsEmpty()) {
            result += u";;";
        }
        result += entry;
        start = next + 1;
    }
    return result;
}

INT_PTR CFileDialog::DoModal() {
    QFileDialog dialog(Owner(m_parent));
    dialog.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Without OFN_FILEMUSTEXIST (OFN_NOVALIDATE) any name typed is taken as it stands.
    dialog.setFileMode((m_open && (m_flags & OFN_FILEMUSTEXIST)) ? QFileDialog::ExistingFile
                                                                 : QFileDialog::AnyFile);
    const QString filters = Q(QtFilter(m_filter.GetString()));
    if (!filters.isEmpty()) {
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        // Splits at the same ";;" that QtFilter puts between entries, so the two must stay in
        // step.
        dialog.setNameFilters(filters.split(QStringLiteral(";;")));
    }
    if (!m_defaultExtension.IsEmpty()) {
        dialog.setDefaultSuffix(Q(m_defaultExtension));
    }
    if (!m_fileName.IsEmpty()) {
        dialog.selectFile(Q(m_fileName));
    }
    // Cancelling keeps m_path as it was, so GetPathName is meaningful only after IDOK.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return IDCANCEL;
    }
    const QString path = dialog.selectedFiles().front();
    // Both sides count in UTF-16 units, so the length carries over unchanged even with surrogate
    // pairs.
    m_path = CString(reinterpret_cast<const char16_t*>(path.utf16()), static_cast<int>(path.size()));
    return IDOK;
}

// Shows a warning with a single OK button whatever the type argument says, and so can answer only
// IDOK.
int AfxMessageBox(LPCWSTR text, UINT, UINT) {
    QWidget* parent = DefaultDialogOwner();
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(),
                    QString::fromUtf16(text ? text : u""), QMessageBox::Ok, parent);
    box.exec();
    return IDOK;
}
