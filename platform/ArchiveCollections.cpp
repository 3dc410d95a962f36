// Archive forms of the text collections.

#include "Archive.h"
#include "Collections.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

namespace {
// Reserving for a stored count is only a speed-up; past this the vector grows as texts arrive.
constexpr DWORD_PTR kReserveLimit = 1 << 16;
} // namespace

void CStringArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(m_items.size());
        if (ar.StoreTextsInPlace(m_items)) {
            return;
        }
        for (const CString& item : m_items) {
            ar << item;
        }
        return;
    }
    DWORD_PTR count = ar.ReadCount();
    // Every text takes at least its one-byte length prefix.
    ar.RequireRemaining(count, 1);
    try {
        if (ar.LoadTextsInPlace(m_items, count)) {
            return;
        }
        std::vector<CString> items;
        items.reserve(std::min(count, kReserveLimit));
        for (DWORD_PTR i = 0; i < count; ++i) {
            CString item;
            ar >> item;
            items.push_back(std::move(item));
        }
        m_items = std::move(items);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    } catch (const std::length_error&) {
        AfxThrowMemoryException();
    }
}

void CMapStringToString::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(m_index.size());
        for (const Pair& pair : m_pairs) {
            if (pair.live) {
                ar << pair.key;
                ar << pair.value;
            }
        }
        return;
    }
    DWORD_PTR count = ar.ReadCount();
    // Every pair takes at least two one-byte length prefixes.
    ar.RequireRemaining(count, 2);
    try {
        std::vector<std::pair<CString, CString>> pairs;
        pairs.reserve(std::min(count, kReserveLimit));
        for (DWORD_PTR i = 0; i < count; ++i) {
            CString key;
            CString value;
            ar >> key;
            ar >> value;
            pairs.emplace_back(std::move(key), std::move(value));
        }
        for (auto& [key, value] : pairs) {
            (*this)[key.GetString()] = std::move(value);
        }
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    } catch (const std::length_error&) {
        AfxThrowMemoryException();
    }
}
