#include "iconfont/IconTables.h"

#include <string_view>
#include <unordered_map>

namespace {

// The tables are looked up by exact name once per glyph request; an index built on first
// use replaces a walk over hundreds of rows. The first row of a name wins, as in the walk.
using CIconIndex = std::unordered_map<std::u16string_view, const CIconTableRow*>;

template <int N> CIconIndex IndexOf(const CIconTableRow (&table)[N]) {
    CIconIndex rows;
    rows.reserve(N);
    for (const CIconTableRow& row : table) {
        rows.emplace(row.name, &row);
    }
    return rows;
}

const CIconTableRow* FindRow(const CIconIndex& index, LPCWSTR name) {
    const auto found = index.find(name ? name : u"");
    return found == index.end() ? nullptr : found->second;
}

} // namespace

CString FindFontAwesomeGlyph(LPCWSTR name) {
    static const CIconIndex index = IndexOf(FontAwesomeIconTable);
    const CIconTableRow* row = FindRow(index, name);
    return row ? CString(static_cast<char16_t>(row->codePoint)) : CString();
}

WORD FindMaterialIconCode(LPCWSTR name) {
    static const CIconIndex index = IndexOf(MaterialIconTable);
    const CIconTableRow* row = FindRow(index, name);
    return row ? static_cast<WORD>(row->codePoint) : MaterialHomeCode;
}
