#include "iconfont/IconTables.h"

#include <string_view>

namespace {

template <int N> const CIconTableRow* FindRow(const CIconTableRow (&table)[N], LPCWSTR name) {
    const std::u16string_view wanted = name ? name : u"";
    for (const CIconTableRow& row : table) {
        if (wanted == row.name) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

CString FindFontAwesomeGlyph(LPCWSTR name) {
    const CIconTableRow* row = FindRow(FontAwesomeIconTable, name);
    return row ? CString(static_cast<char16_t>(row->codePoint)) : CString();
}

WORD FindMaterialIconCode(LPCWSTR name) {
    const CIconTableRow* row = FindRow(MaterialIconTable, name);
    return row ? static_cast<WORD>(row->codePoint) : MaterialHomeCode;
}
