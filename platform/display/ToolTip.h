#pragma once
// The tooltip control: tools are rectangles of a window with a text each. Mouse
// messages relayed to it show the text of the tool under the mouse after the
// initial delay, and hide it when the mouse leaves the tool or a button is pressed.

#include "Window.h"

#include <memory>

class LUMIFROST_API CToolTipCtrl {
public:
    CToolTipCtrl();
    ~CToolTipCtrl();
    CToolTipCtrl(const CToolTipCtrl&) = delete;
    CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;

    BOOL Create(CWnd* owner, DWORD style = 0);
    BOOL AddTool(CWnd* window, LPCWSTR text, LPCRECT rect, UINT id);
    void RelayEvent(const MSG* message);
    int GetToolCount() const;
    // The text shown now; empty while no tip is up.
    CString GetShownText() const;
    void Pop();
    // Milliseconds between the mouse coming to rest on a tool and its tip.
    void SetDelayTime(int initial);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
