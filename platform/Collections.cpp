/*
 * Backs a list of texts and a text-to-text map with std containers. The list tests indexes before
 * it touches its vector and raises the invalid-argument exception for bad ones. The map keeps its
 * pairs in a vector in insertion order and finds them through a hash index from key to slot.
 * Removing a pair only marks its slot dead, so the other slots keep their numbers until Compact
 * rebuilds vector and index together. Walks use FindLive to step over dead slots.
 */
#include "Collections.h"

#include "BasicExceptions.h"

void CStringArray::SetSize(INT_PTR newSize, INT_PTR growBy) {
    if (newSize < 0) {
        AfxThrowInvalidArgException();
    }
    m_items.resize(static_cast<size_t>(newSize));
    // Room for the next growBy items at once, as the framework's growth step gives.
    if (growBy > 0 && m_items.capacity() < m_items.size() + static_cast<size_t>(growBy)) {
        m_items.reserve(m_items.size() + static_cast<size_t>(growBy));
    }
}

const CString& CStringArray::GetAt(INT_PTR index) const {
    if (index < 0 || index >= GetSize()) {
        AfxThrowInvalidArgException();
    }
    return m_items[static_cast<size_t>(index)];
}

CString& CStringArray::ElementAt(INT_PTR index) {
    if (index < 0 || index >= GetSize()) {
        AfxThrowInvalidArgException();
    }
    return m_items[static_cast<size_t>(index)];
}

INT_PTR CStringArray::Add(const CString& value) {
    m_items.push_back(value);
    return GetUpperBound();
}

INT_PTR CStringArray::Append(const CStringArray& other) {
    INT_PTR first = GetSize();
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
    return first;
}

void CStringArray::InsertAt(INT_PTR index, const CString& value, INT_PTR count) {
    if (index < 0 || count < 0) {
        AfxThrowInvalidArgException();
    }
    // An index past the end first pads the list: with 2 items, inserting one at 5 fills slots 2 to
    // 4 with default strings and gives size 6.
    if (index > GetSize()) {
        m_items.resize(static_cast<size_t>(index));
    }
    m_items.insert(m_items.begin() + index, static_cast<size_t>(count), value);
}

void CStringArray::RemoveAt(INT_PTR index, INT_PTR count) {
    if (index < 0 || count < 0 || index + count > GetSize()) {
        AfxThrowInvalidArgException();
    }
    m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
}

BOOL CMapStringToString::Lookup(LPCWSTR key, CString& value) const {
    auto it = m_index.find(CString(key));
    if (it == m_index.end()) {
        return FALSE;
    }
    value = m_pairs[it->second].value;
    return TRUE;
}

void CMapStringToString::SetAt(LPCWSTR key, LPCWSTR value) { (*this)[key] = value; }

// The reference points into the pair vector, so it holds only until a new key is added, the pair
// is removed or the map is compacted or cleared.
CString& CMapStringToString::operator[](LPCWSTR key) {
    CString k(key);
    auto it = m_index.find(k);
    if (it != m_index.end()) {
        return m_pairs[it->second].value;
    }
    // A key removed earlier gets a new slot at the end, so a walk meets it last.
    m_pairs.push_back(Pair{k, CString(), true});
    m_index.emplace(k, m_pairs.size() - 1);
    return m_pairs.back().value;
}

BOOL CMapStringToString::RemoveKey(LPCWSTR key) {
    auto it = m_index.find(CString(key));
    if (it == m_index.end()) {
        return FALSE;
    }
    m_pairs[it->second].live = false;
    m_pairs[it->second].value.Empty();
    m_index.erase(it);
    // Compacts once over half of more than 32 slots are dead: 40 slots stay with 20 live pairs and
    // shrink at 19. Positions taken before that may then name another pair.
    if (m_pairs.size() > 32 && m_index.size() * 2 < m_pairs.size()) {
        Compact();
    }
    return TRUE;
}

void CMapStringToString::RemoveAll() {
    m_pairs.clear();
    m_index.clear();
}

void CMapStringToString::Compact() {
    std::vector<Pair> kept;
    kept.reserve(m_index.size());
    for (auto& p : m_pairs) {
        if (p.live) {
            kept.push_back(std::move(p));
        }
    }
    m_pairs = std::move(kept);
    m_index.clear();
    for (size_t i = 0; i < m_pairs.size(); ++i) {
        m_index.emplace(m_pairs[i].key, i);
    }
}

size_t CMapStringToString::FindLive(size_t from) const {
    while (from < m_pairs.size() && !m_pairs[from].live) {
        ++from;
    }
    return from;
}

// A position is the pair's index plus one, so that null means "none".
POSITION CMapStringToString::GetStartPosition() const {
    size_t i = FindLive(0);
    return i < m_pairs.size() ? reinterpret_cast<POSITION>(i + 1) : nullptr;
}

void CMapStringToString::GetNextAssoc(POSITION& next, CString& key, CString& value) const {
    size_t i = reinterpret_cast<size_t>(next);
    if (i == 0 || i > m_pairs.size() || !m_pairs[i - 1].live) {
        AfxThrowInvalidArgException();
    }
    key = m_pairs[i - 1].key;
    value = m_pairs[i - 1].value;
    // Being one-based, i is already the following slot. With slots 0 and 2 of 3 live, the
    // positions run 1, 3, null.
    size_t n = FindLive(i);
    next = n < m_pairs.size() ? reinterpret_cast<POSITION>(n + 1) : nullptr;
}
