#pragma once
// The designer's part of the module: the preview and the property sheet, which need the
// display stack. The module reaches them through this table, so that loading the module
// (to read or write settings, or to publish) maps no display library.

#include "CString.h"
#include "Types.h"
#include "settings/PlayerSettings.h"

#include <functional>

struct CDesignerPart {
    void (*draw)(const CPlayerSettings& settings, HDC hdc, const RECT* rect);
    bool (*edit)(HWND parent, CPlayerSettings& settings, const std::function<void()>& openHelp);
    void (*openManual)(const CString& modulePath);
};

// The designer part, or null when it cannot be had (then Draw paints nothing and
// Properties shows nothing).
const CDesignerPart* DesignerPart();

// The file the module loads its designer part from, beside the module file.
constexpr const char* kDesignerFileName = "lumifrost-player-designer.so";
