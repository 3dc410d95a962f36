#pragma once
// The Track dialog: the four fields of one playlist entry, with file browsing
// for the audio file and the cover image. Nothing is validated.

#include "Dialog.h"

class CAddMediaDlg : public CDialog {
public:
    explicit CAddMediaDlg(CWnd* parent = nullptr);

    CString m_filename;
    CString m_image;
    CString m_title;
    CString m_artist;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Browse(CString& field, LPCWSTR filter);
};
