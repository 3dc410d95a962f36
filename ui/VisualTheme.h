#pragma once
// Themed drawing through the visual-styles library "UxTheme.dll" when the
// process has it. Linux has no such library, so every query answers "not
// themed" and the picker takes its classic drawing path.

#include "Types.h"
#include "Window.h"

using HTHEME = void*;

class CVisualTheme {
public:
    CVisualTheme();
    ~CVisualTheme();
    CVisualTheme(const CVisualTheme&) = delete;
    CVisualTheme& operator=(const CVisualTheme&) = delete;

    bool IsLoaded() const { return m_library != nullptr; }
    BOOL IsAppThemed() const;
    // The kept handle when it was opened for the same live window and class
    // (case-insensitive); otherwise a new one. An empty class is the window's own.
    HTHEME OpenThemeData(HWND window, LPCWSTR className);
    // Success without drawing when the library lacks the entry point.
    long DrawThemeBackground(HDC dc, int part, int state, const RECT* rect, const RECT* clip);
    void CloseThemeData();

private:
    using OpenFn = HTHEME (*)(HWND, LPCWSTR);
    using CloseFn = long (*)(HTHEME);
    using DrawFn = long (*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    using ThemedFn = BOOL (*)();

    void* m_library = nullptr;
    bool m_loadedHere = false;
    OpenFn m_open = nullptr;
    CloseFn m_close = nullptr;
    DrawFn m_draw = nullptr;
    ThemedFn m_themed = nullptr;
    HTHEME m_theme = nullptr;
    HWND m_window = nullptr;
    CString m_className;
};
