/*
 * Turns a playlist into rows of a list control and back again. OnInitDialog parses each joined
 * string of m_tracks into a row, the buttons and a double-click then change rows alone, and OnOK
 * joins the rows into m_tracks again. Between those two points the rows are the current state and
 * m_tracks still holds the old list, so m_tracks has to be filled before the dialog is
 * initialised. The row code shares one column order: url, title, artist, cover.
 */
#include "ui/TracksPage.h"
#include "ui/AddMediaDlg.h"
#include "ui/DialogTemplates.h"

#include "settings/PlayerSettings.h"

namespace {

constexpr int kList = 287;
constexpr int kAdd = 1239;
constexpr int kEdit = 1240;
constexpr int kRemove = 1347;
constexpr int kRemoveAll = 303;
constexpr int kMoveUp = 291;
constexpr int kMoveDown = 292;

} // namespace

CLumifrostPlayerDlg::CLumifrostPlayerDlg(std::function<void()> openHelp)
    : CHelpPropertyPage(&kTracksTemplate, std::move(openHelp)) {}

void CLumifrostPlayerDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kList, m_list);
}

BOOL CLumifrostPlayerDlg::OnInitDialog() {
    // The base call comes first: it runs the data exchange that binds m_list to its control, and
    // the lines below need that window.
    CHelpPropertyPage::OnInitDialog();
    CRect client;
    m_list.GetClientRect(&client);
    // Four border widths are held back so that the columns fit inside the client area. With a
    // width of 400 and a border of 1, usable is 396 and each visible column gets 132.
    const int usable = client.Width() - 4 * GetSystemMetrics(SM_CXBORDER);
    const int third = usable / 3;
    m_list.InsertColumn(0, u"Filename", LVCFMT_LEFT, third);
    m_list.InsertColumn(1, u"Title", LVCFMT_LEFT, third);
    m_list.InsertColumn(2, u"Artist", LVCFMT_LEFT, third);
    // Zero width hides the image column, yet its text stays in the row, where OnEdit and OnOK read
    // it.
    m_list.InsertColumn(3, u"Image", LVCFMT_LEFT, 0);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (INT_PTR i = 0; i < m_tracks.GetSize(); ++i) {
        const CTrackEntry entry = CTrackEntry::Parse(m_tracks[i]);
        const CString fields[4] = {entry.url, entry.title, entry.artist, entry.cover};
        InsertRow(static_cast<int>(i), fields);
    }
    return TRUE;
}

void CLumifrostPlayerDlg::InsertRow(int index, const CString (&fields)[4]) {
    // The later columns use the row that InsertItem returns, not the index asked for.
    const int row = m_list.InsertItem(index, fields[0]);
    for (int c = 1; c < 4; ++c) {
        m_list.SetItemText(row, c, fields[c]);
    }
}

int CLumifrostPlayerDlg::FirstSelected() const {
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    return pos ? m_list.GetNextSelectedItem(pos) : -1;
}

void CLumifrostPlayerDlg::OnOK() {
    // The old strings go first, so that deleted rows vanish and the new order is the row order. An
    // empty list leaves m_tracks empty.
    m_tracks.RemoveAll();
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        m_tracks.Add(CTrackEntry{m_list.GetItemText(i, 0), m_list.GetItemText(i, 1), m_list.GetItemText(i, 2),
                                 m_list.GetItemText(i, 3)}
                         .Join());
    }
    CHelpPropertyPage::OnOK();
}

BOOL CLumifrostPlayerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kAdd:
            OnAdd();
            return TRUE;
        case kEdit:
            OnEdit();
            return TRUE;
        case kRemove:
            OnRemove();
            return TRUE;
        case kRemoveAll:
            OnRemoveAll();
            return TRUE;
        case kMoveUp:
            OnMoveUp();
            return TRUE;
        case kMoveDown:
            OnMoveDown();
            return TRUE;
        default:
            break;
        }
    }
    // Commands not handled above, including other notifications from the same buttons, go on to
    // the base page.
    return CHelpPropertyPage::OnCommand(wParam, lParam);
}

BOOL CLumifrostPlayerDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kList && header->code == NM_DBLCLK) {
        OnEdit();
        if (result) {
            *result = 0;
        }
        return TRUE;
    }
    return CHelpPropertyPage::OnNotify(wParam, lParam, result);
}

void CLumifrostPlayerDlg::OnAdd() {
    CAddMediaDlg dialog;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    const CString fields[4] = {dialog.m_filename, dialog.m_title, dialog.m_artist, dialog.m_image};
    InsertRow(m_list.GetItemCount(), fields);
}

void CLumifrostPlayerDlg::OnEdit() {
    const int row = FirstSelected();
    // A double-click on empty space also ends up here, with no row selected.
    if (row < 0) {
        return;
    }
    CAddMediaDlg dialog;
    dialog.m_filename = m_list.GetItemText(row, 0);
    dialog.m_title = m_list.GetItemText(row, 1);
    dialog.m_artist = m_list.GetItemText(row, 2);
    dialog.m_image = m_list.GetItemText(row, 3);
    if (dialog.DoModal() != IDOK) {
        return;
    }
    m_list.SetItemText(row, 0, dialog.m_filename);
    m_list.SetItemText(row, 1, dialog.m_title);
    m_list.SetItemText(row, 2, dialog.m_artist);
    m_list.SetItemText(row, 3, dialog.m_image);
}

void CLumifrostPlayerDlg::OnRemove() {
    // The search starts afresh after each deletion because later rows shift up. With rows 1 and 3
    // selected, deleting 1 turns 3 into 2, which the next search finds; -1 ends the loop.
    for (int row = FirstSelected(); row >= 0; row = FirstSelected()) {
        m_list.DeleteItem(row);
    }
}

void CLumifrostPlayerDlg::OnRemoveAll() {
    m_list.DeleteAllItems();
}

void CLumifrostPlayerDlg::OnMoveUp() {
    const int row = FirstSelected();
    // Covers both no selection (-1) and the top row (0), which has nowhere to go.
    if (row <= 0) {
        return;
    }
    const CString fields[4] = {m_list.GetItemText(row, 0), m_list.GetItemText(row, 1),
                               m_list.GetItemText(row, 2), m_list.GetItemText(row, 3)};
    m_list.DeleteItem(row);
    InsertRow(row - 1, fields);
    // Deleting the row lost its selection, so it is set again; a repeated click then moves the
    // same track further.
    m_list.SetItemState(row - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CLumifrostPlayerDlg::OnMoveDown() {
    const int row = FirstSelected();
    if (row < 0 || row >= m_list.GetItemCount() - 1) {
        return;
    }
    const CString fields[4] = {m_list.GetItemText(row, 0), m_list.GetItemText(row, 1),
                               m_list.GetItemText(row, 2), m_list.GetItemText(row, 3)};
    m_list.DeleteItem(row);
    // The index counts after the deletion. Moving row 1 down makes the old row 2 row 1, so
    // inserting at 2 puts the track just behind it.
    InsertRow(row + 1, fields);
    m_list.SetItemState(row + 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}
