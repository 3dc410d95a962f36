#pragma once
// The element tree that icon-map files are read into: a document owning one root
// element; each element has a name, an undecoded text value and ordered children.
// Exported so that a host can read map files the way the module does.

#include "CString.h"
#include "Types.h"

#include <memory>
#include <vector>

class CXmlElement;
class CXmlNodePool;

// Children made by a document live in the document's node pool: releasing one runs its
// destructor and leaves the memory to the pool. Others are deleted.
struct LUMIFROST_API CXmlElementRelease {
    void operator()(CXmlElement* element) const;
};

class LUMIFROST_API CXmlElement {
public:
    CXmlElement() = default;
    CXmlElement(const CXmlElement&) = delete;
    CXmlElement& operator=(const CXmlElement&) = delete;
    // Frees the subtree without recursion, so any depth that fits in memory is safe.
    virtual ~CXmlElement();

    // The value with its character references decoded.
    CString GetDecodedValue() const;

    // Appends a new empty child and returns it; the element owns it.
    CXmlElement* AddChild();
    // Destroys every child and its subtree.
    void RemoveAllChildren();

    CString name;
    CString value;
    std::vector<std::unique_ptr<CXmlElement, CXmlElementRelease>> children;
    // Index of the child GetNextChild answers next; -1 for none.
    INT_PTR childCursor = -1;

private:
    friend class CXmlDocument;
    friend class CXmlNodePool;
    friend struct CXmlElementRelease;
    // Where AddChild takes new elements from; null for the heap. A pooled element, and every
    // child it gets, belongs to the document that made it and must not outlive it.
    CXmlNodePool* m_pool = nullptr;
    bool m_pooled = false;
};

class LUMIFROST_API CXmlDocument {
public:
    // Out of line, so that a host can create a document through the module's symbols.
    CXmlDocument();
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;
    virtual ~CXmlDocument();

    // Empties the root: no children, empty name and value, no cursor.
    void Clear();
    // Each element keeps its own cursor; these ignore the document they are called on.
    CXmlElement* GetFirstChild(CXmlElement* element);
    CXmlElement* GetNextChild(CXmlElement* element);

    // Result codes of the JSON reader.
    enum { JsonOk = 0, JsonInvalid = -2, JsonIncomplete = -3 };
    // Reads the file's bytes as Windows-1252 and parses them. A file that cannot be read
    // gives JsonInvalid and leaves the document as it was.
    int LoadJsonFile(LPCWSTR path);
    // Parses the text (up to its first zero) into the tree. On JsonInvalid or JsonIncomplete
    // the document is left cleared. A member without a value raises CInvalidArgException,
    // keeping the part of the tree built so far.
    int ParseJson(LPCWSTR text);

    CXmlElement root;

private:
    void ReleaseTree();
    std::unique_ptr<CXmlNodePool> m_pool;
};

// Replaces the character references &amp; &lt; &gt; &quot; &apos; &nbsp; (any case)
// and decimal &#N; references (low 16 bits of N).
LUMIFROST_API CString DecodeEntities(const CString& text);
