#pragma once
// The Tracks page: the playlist as a four-column list (Filename, Title, Artist,
// Image) with buttons to add, edit, remove and reorder entries. It works on a
// copy of the track list and rebuilds it from its rows on OK.

#include "Collections.h"
#include "ui/HelpPage.h"

class CLumifrostPlayerDlg : public CHelpPropertyPage {
public:
    explicit CLumifrostPlayerDlg(std::function<void()> openHelp = {});

    CStringArray m_tracks;
    CListCtrl m_list;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnRemoveAll();
    void OnMoveUp();
    void OnMoveDown();

private:
    int FirstSelected() const;
    void InsertRow(int index, const CString (&fields)[4]);
};
