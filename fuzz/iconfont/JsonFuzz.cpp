// ParseJson on any text: no crash, no sanitizer report, the result codes keep their promises,
// and the tree is the one the token reader alone builds.

#include "FuzzInput.h"
#include "iconfont/JsonReader.h"
#include "iconfont/XmlDocument.h"

#include "Exceptions.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

bool SameTree(const CXmlElement& a, const CXmlElement& b) {
    std::vector<std::pair<const CXmlElement*, const CXmlElement*>> pending{{&a, &b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (x->name != y->name || x->value != y->value || x->children.size() != y->children.size()) {
            return false;
        }
        for (size_t i = 0; i < x->children.size(); ++i) {
            pending.emplace_back(x->children[i].get(), y->children[i].get());
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString text = FuzzText(data, size);
    CXmlDocument document;
    CXmlDocument byTokens;
    int result = 0;
    int tokensResult = 0;
    bool raised = false;
    bool tokensRaised = false;
    try {
        result = document.ParseJson(text);
    } catch (const CInvalidArgException&) {
        raised = true; // a member without a value; the partial tree is still walked by the destructor
    }
    try {
        tokensResult = ParseJsonWithTokens(byTokens, text);
    } catch (const CInvalidArgException&) {
        tokensRaised = true;
    }
    if (raised != tokensRaised || result != tokensResult || !SameTree(document.root, byTokens.root)) {
        std::abort();
    }
    if (raised) {
        return 0;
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
