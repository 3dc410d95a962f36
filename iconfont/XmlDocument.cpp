#include "iconfont/XmlDocument.h"

CXmlElement::~CXmlElement() {
    RemoveAllChildren();
}

CXmlElement* CXmlElement::AddChild() {
    children.push_back(std::make_unique<CXmlElement>());
    return children.back().get();
}

void CXmlElement::RemoveAllChildren() {
    // Descendants are moved onto a work list and freed once they have no children left,
    // so no destructor ever recurses.
    std::vector<std::unique_ptr<CXmlElement>> pending = std::move(children);
    children.clear();
    childCursor = -1;
    while (!pending.empty()) {
        std::unique_ptr<CXmlElement> element = std::move(pending.back());
        pending.pop_back();
        for (auto& child : element->children) {
            pending.push_back(std::move(child));
        }
        element->children.clear();
    }
}

CString CXmlElement::GetDecodedValue() const {
    return DecodeEntities(value);
}

CXmlDocument::CXmlDocument() = default;
CXmlDocument::~CXmlDocument() = default;

void CXmlDocument::Clear() {
    root.RemoveAllChildren();
    root.name.Empty();
    root.value.Empty();
    root.childCursor = -1;
}

CXmlElement* CXmlDocument::GetFirstChild(CXmlElement* element) {
    if (element->children.empty()) {
        element->childCursor = -1;
        return nullptr;
    }
    element->childCursor = element->children.size() > 1 ? 1 : -1;
    return element->children.front().get();
}

CXmlElement* CXmlDocument::GetNextChild(CXmlElement* element) {
    const INT_PTR at = element->childCursor;
    if (at < 0 || at >= static_cast<INT_PTR>(element->children.size())) {
        element->childCursor = -1;
        return nullptr;
    }
    element->childCursor = at + 1 < static_cast<INT_PTR>(element->children.size()) ? at + 1 : -1;
    return element->children[static_cast<size_t>(at)].get();
}
