/*
 * Enumerates the installed fonts into the list, with AddFont as the callback and the object passed
 * through its LPARAM.
 */
#include "ui/FontCombobox.h"

#include "FontEnum.h"

void CFontCombobox::PreSubclassWindow() {
    LOGFONTW filter{};
    filter.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(nullptr, &filter, &CFontCombobox::AddFont, reinterpret_cast<LPARAM>(this), 0);
    CComboBox::PreSubclassWindow();
}

int CFontCombobox::AddFont(const LOGFONTW* font, const void*, DWORD type, LPARAM self) {
    auto* combo = reinterpret_cast<CFontCombobox*>(self);
    if ((type == TRUETYPE_FONTTYPE && font->lfCharSet != SYMBOL_CHARSET) || combo->m_allFonts) {
        const int index = combo->AddString(font->lfFaceName);
        // A failed insertion gets no copy, so nothing is left without an owner.
        if (index >= 0) {
            combo->SetItemDataPtr(index, new LOGFONTW(*font));
        }
    }
    // Zero would end the enumeration.
    return 1;
}

void CFontCombobox::OnDestroy() {
    // Runs before the base call, while the entries can still be read.
    for (int i = 0; i < GetCount(); ++i) {
        delete static_cast<LOGFONTW*>(GetItemDataPtr(i));
        SetItemDataPtr(i, nullptr);
    }
    CComboBox::OnDestroy();
}
