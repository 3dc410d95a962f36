#pragma once
// Framework collections over std containers, with the framework's observable behaviour.

#include "CString.h"

#include <unordered_map>
#include <vector>

class CArchive;

class LUMIFROST_API CStringArray {
public:
    CStringArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }
    // The grow-by argument is a memory hint of the framework; it has no effect here.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1);

    // Out-of-range indexes raise the invalid-argument exception, as the framework does.
    const CString& GetAt(INT_PTR index) const;
    CString& ElementAt(INT_PTR index);
    void SetAt(INT_PTR index, const CString& value) { ElementAt(index) = value; }
    const CString& operator[](INT_PTR index) const { return GetAt(index); }
    CString& operator[](INT_PTR index) { return ElementAt(index); }

    INT_PTR Add(const CString& value);
    INT_PTR Append(const CStringArray& other);
    void Copy(const CStringArray& other) { m_items = other.m_items; }
    void InsertAt(INT_PTR index, const CString& value, INT_PTR count = 1);
    void RemoveAt(INT_PTR index, INT_PTR count = 1);
    void RemoveAll() { m_items.clear(); }
    void FreeExtra() { m_items.shrink_to_fit(); }

    // The count, then every text. Loading replaces the whole list, and only once all of it was read.
    void Serialize(CArchive& ar);

    std::vector<CString>::const_iterator begin() const { return m_items.begin(); }
    std::vector<CString>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<CString> m_items;
};

struct CStringHash {
    size_t operator()(const CString& s) const { return std::hash<std::u16string>()(s.Str()); }
};

// Walked in insertion order, so repeated walks and archives are stable.
class LUMIFROST_API CMapStringToString {
public:
    explicit CMapStringToString(INT_PTR blockSize = 10) { (void)blockSize; }
    CMapStringToString(const CMapStringToString&) = default;
    CMapStringToString& operator=(const CMapStringToString&) = default;

    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_index.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_index.empty(); }

    BOOL Lookup(LPCWSTR key, CString& value) const;
    void SetAt(LPCWSTR key, LPCWSTR value);
    CString& operator[](LPCWSTR key);
    BOOL RemoveKey(LPCWSTR key);
    void RemoveAll();
    void InitHashTable(UINT size, BOOL allocNow = TRUE) { (void)size, (void)allocNow; }

    // The pair count, then key and value of every pair. Loading merges the stored pairs into
    // the map (same key: replaced), and only once all of them were read.
    void Serialize(CArchive& ar);

    // Null when the map is empty; GetNextAssoc sets it to null after the last pair.
    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& next, CString& key, CString& value) const;

private:
    struct Pair {
        CString key;
        CString value;
        bool live = true;
    };
    size_t FindLive(size_t from) const;
    void Compact();

    std::vector<Pair> m_pairs;
    std::unordered_map<CString, size_t, CStringHash> m_index;
};
