// DecodeEntities on any text: no crash, never longer than its input, and text without
// an "&" comes back unchanged.

#include "FuzzInput.h"
#include "iconfont/XmlDocument.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString text = FuzzText(data, size);
    const CString decoded = DecodeEntities(text);
    if (decoded.GetLength() > text.GetLength()) {
        std::abort();
    }
    if (text.Find(u'&') < 0 && decoded != text) {
        std::abort();
    }
    return 0;
}
