/*
 * Loads the theme library at run time and forwards calls to whichever entry points it finds, each
 * of which may be null on its own. The object owns at most one open theme, kept with the window
 * and class it was opened for; drawing uses that one, so OpenThemeData comes before
 * DrawThemeBackground.
 */
#include "ui/VisualTheme.h"

#include <dlfcn.h>

CVisualTheme::CVisualTheme() {
    // RTLD_NOLOAD yields a handle only if the library is already in the process; the second dlopen
    // loads it otherwise.
    m_library = dlopen("UxTheme.dll", RTLD_LAZY | RTLD_NOLOAD);
    if (!m_library) {
        m_library = dlopen("UxTheme.dll", RTLD_LAZY);
        m_loadedHere = m_library != nullptr;
    }
    if (m_library) {
        m_open = reinterpret_cast<OpenFn>(dlsym(m_library, "OpenThemeData"));
        m_close = reinterpret_cast<CloseFn>(dlsym(m_library, "CloseThemeData"));
        m_draw = reinterpret_cast<DrawFn>(dlsym(m_library, "DrawThemeBackground"));
        m_themed = reinterpret_cast<ThemedFn>(dlsym(m_library, "IsAppThemed"));
    }
}

CVisualTheme::~CVisualTheme() {
    if (m_theme && IsWindow(m_window)) {
        CloseThemeData();
    }
    // A library found already loaded was referenced by RTLD_NOLOAD too, so both cases close once.
    if (m_library) {
        dlclose(m_library);
    }
}

BOOL CVisualTheme::IsAppThemed() const {
    return m_library && m_themed ? m_themed() : FALSE;
}

HTHEME CVisualTheme::OpenThemeData(HWND window, LPCWSTR className) {
    CString name(className ? className : u"");
    if (name.IsEmpty()) {
        name = u"Window"; // the class of the module's own windows
    }
    if (m_theme && m_window == window && IsWindow(window) && m_className.CompareNoCase(name) == 0) {
        return m_theme;
    }
    // The previous theme is closed before the new one is opened, so a handle returned earlier is
    // no longer valid after a change of window or class. If opening fails, no theme is kept.
    CloseThemeData();
    if (!m_open) {
        return nullptr;
    }
    HTHEME theme = m_open(window, name);
    if (theme) {
        m_theme = theme;
        m_window = window;
        m_className = name;
    }
    return theme;
}

long CVisualTheme::DrawThemeBackground(HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
    if (!m_draw) {
        return 0; // S_OK
    }
    return m_draw(m_theme, dc, part, state, rect, clip);
}

void CVisualTheme::CloseThemeData() {
    if (m_theme && m_close) {
        m_close(m_theme);
    }
    m_theme = nullptr;
    m_window = nullptr;
    m_className.Empty();
}
