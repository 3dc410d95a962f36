#pragma once
// The standard controls over Qt widgets: push buttons (also owner-drawn), check
// boxes, group boxes, edit boxes, labels, combo boxes, the list view in report
// view and the up-down control. Controls tell their parent about clicks and
// changes with WM_COMMAND and WM_NOTIFY, as on Windows.

#include "Window.h"

// Window class names of the standard controls.
constexpr const char16_t* WC_BUTTON = u"Button";
constexpr const char16_t* WC_EDIT = u"Edit";
constexpr const char16_t* WC_STATIC = u"Static";
constexpr const char16_t* WC_COMBOBOX = u"ComboBox";
constexpr const char16_t* WC_LISTVIEW = u"SysListView32";
constexpr const char16_t* UPDOWN_CLASS = u"msctls_updown32";

// Makes a control of a standard class as a child of parent; null for an unknown class.
LUMIFROST_API HWND CreateControl(LPCWSTR className, LPCWSTR text, DWORD style, DWORD exStyle,
                                 const RECT& rect, HWND parent, int id);

class LUMIFROST_API CButton : public CWnd {
public:
    BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    // Owner-drawn buttons paint here, with the item's device context.
    virtual void DrawItem(DRAWITEMSTRUCT* item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class LUMIFROST_API CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
};

class LUMIFROST_API CStatic : public CWnd {};

class LUMIFROST_API CComboBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // With CBS_SORT the string goes where the case-insensitive order puts it.
    int AddString(LPCWSTR text);
    int InsertString(int index, LPCWSTR text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    // First entry after start (wrapping round; -1 searches all) whose text begins
    // with prefix, case-insensitively; SelectString also selects it.
    int FindString(int start, LPCWSTR prefix) const;
    int SelectString(int start, LPCWSTR prefix);
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int SetItemDataPtr(int index, void* data);
    void* GetItemDataPtr(int index) const;
};

// List view columns and states.
constexpr int LVCFMT_LEFT = 0;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;

class LUMIFROST_API CListCtrl : public CWnd {
public:
    int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1);
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);
    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD style);
    int GetItemCount() const;
    int InsertItem(int index, LPCWSTR text);
    BOOL SetItemText(int index, int column, LPCWSTR text);
    CString GetItemText(int index, int column) const;
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    UINT GetSelectedCount() const;
    // Walks the selected rows in index order: the position is the row index + 1.
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& position) const;
    BOOL SetItemState(int index, UINT state, UINT mask);
    UINT GetItemState(int index, UINT mask) const;
};

class LUMIFROST_API CSpinButtonCtrl : public CWnd {
public:
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    int SetPos32(int position);
    int GetPos32(BOOL* error = nullptr) const;
    CWnd* GetBuddy() const;
};
