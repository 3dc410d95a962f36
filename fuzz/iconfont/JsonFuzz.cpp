// ParseJson on any text: no crash, no sanitizer report, and the result codes keep their promises.

#include "FuzzInput.h"
#include "iconfont/XmlDocument.h"

#include "Exceptions.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString text = FuzzText(data, size);
    CXmlDocument document;
    int result = 0;
    try {
        result = document.ParseJson(text);
    } catch (const CInvalidArgException&) {
        return 0; // a member without a value; the partial tree is still walked by the destructor
    }
    if (result != CXmlDocument::JsonOk) {
        if ((result != CXmlDocument::JsonInvalid && result != CXmlDocument::JsonIncomplete) ||
            !document.root.children.empty() || !document.root.name.IsEmpty()) {
            std::abort();
        }
        return 0;
    }
    // Every value is a piece of the text, so the tree never holds more characters than it.
    size_t characters = 0;
    std::vector<CXmlElement*> pending{&document.root};
    while (!pending.empty()) {
        CXmlElement* element = pending.back();
        pending.pop_back();
        characters += static_cast<size_t>(element->value.GetLength());
        for (CXmlElement* child = document.GetFirstChild(element); child;
             child = document.GetNextChild(element)) {
            pending.push_back(child);
        }
    }
    if (characters > static_cast<size_t>(text.GetLength())) {
        std::abort();
    }
    return 0;
}
