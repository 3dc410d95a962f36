#pragma once
// The standard colour and open-file dialogs on QColorDialog and QFileDialog.

#include "Window.h"

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

class LUMIFROST_API CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    virtual ~CColorDialog() = default;
    // IDOK when a colour was chosen, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_color; }

    DWORD m_flags;

private:
    COLORREF m_color;
    CWnd* m_parent;
};

class LUMIFROST_API CFileDialog {
public:
    // filter: "Name|patterns|Name|patterns||", patterns separated by ';'.
    CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension = nullptr, LPCWSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY, LPCWSTR filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    virtual INT_PTR DoModal();
    CString GetPathName() const { return m_path; }
    // The Qt form of the filter: "Name (*.a *.b)" entries, in order.
    static CString QtFilter(LPCWSTR filter);

    DWORD m_flags;

private:
    BOOL m_open;
    CString m_defaultExtension;
    CString m_fileName;
    CString m_filter;
    CString m_path;
    CWnd* m_parent;
};
