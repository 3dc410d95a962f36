#pragma once
// A drop-down list of the installed font faces: TrueType faces that are not
// symbol fonts. It fills itself when attached to its combo box; each entry
// carries a heap copy of the face's LOGFONTW, freed when the window goes.

#include "Controls.h"

class CFontCombobox : public CComboBox {
public:
    CFontCombobox() = default;

    // Every face is listed when set (never in this module).
    bool m_allFonts = false;

    void PreSubclassWindow() override;
    void OnDestroy() override;

private:
    static int AddFont(const LOGFONTW* font, const void* metrics, DWORD type, LPARAM self);
};
