/*
 * Moves four text fields between the dialog's boxes and its members, and fills the two path boxes
 * from a file dialog opened by their browse buttons.
 */
#include "ui/AddMediaDlg.h"
#include "ui/DialogTemplates.h"

#include "CommonDialogs.h"

CAddMediaDlg::CAddMediaDlg(CWnd* parent) : CDialog(&kTrackTemplate, parent) {}

// The same calls serve both directions; the exchange object decides whether boxes or members are
// written.
void CAddMediaDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, 5022, m_filename);
    DDX_Text(dx, 5025, m_image);
    DDX_Text(dx, 5024, m_title);
    DDX_Text(dx, 5027, m_artist);
}

BOOL CAddMediaDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case 5023:
            Browse(m_filename, u"Audio Files (*.mp3, *.m4a)|*.mp3;*.m4a|All Files (*.*)|*.*||");
            return TRUE;
        case 5026:
            Browse(m_image, u"Images (*.jpg, *.gif, *.png)|*.jpg;*.gif;*.png|All Files (*.*)|*.*||");
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CAddMediaDlg::Browse(CString& field, LPCWSTR filter) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_NOVALIDATE, filter, this);
    if (dialog.DoModal() != IDOK) {
        return;
    }
    // Keep what was typed in the other boxes.
    UpdateData(TRUE);
    // Set between the two transfers: earlier, UpdateData(TRUE) would overwrite the new path with
    // the box's old text.
    field = dialog.GetPathName();
    UpdateData(FALSE);
}
