/*
 * Answers the host's plain C calls: fixed texts are widened from 8-bit literals into the caller's
 * buffer, the toolbar picture comes from the module's bitmap resources, and extension objects are
 * both made and deleted here, so allocation and release stay in the same module.
 */
#include "Bitmap.h"
#include "KyvaneExtension.h"
#include "ModuleState.h"

#include <algorithm>
#include <new>

namespace {
// Kept as 8-bit text and widened on use.
constexpr const char* kCaption = "Lumifrost Player";
constexpr const char* kDescription =
    "Lumifrost Player is a configurable two-panel audio player with playlist.";

int CopyFixedText(const char* text, LPWSTR buffer, UINT capacity) {
    CString wide(text);
    if (capacity > 0 && buffer) {
        // The clamp keeps a capacity above INT32_MAX from turning negative in the int parameter.
        lstrcpynW(buffer, wide, static_cast<int>(std::min<UINT>(capacity, INT32_MAX)));
    }
    return static_cast<int>(std::min(static_cast<UINT>(wide.GetLength()), capacity));
}
} // namespace

extern "C" {

int GetToolbarText(LPWSTR buffer, UINT capacity) {
    return CopyFixedText(kCaption, buffer, capacity);
}

int GetDescription(LPWSTR buffer, UINT capacity) {
    return CopyFixedText(kDescription, buffer, capacity);
}

CKyvaneExtension* CreateExtensionObject() {
    return new (std::nothrow) CKyvaneExtension();
}

void DeleteExtensionObject(CKyvaneExtension* object) {
    delete object;
}

HBITMAP GetToolbarBitmap() {
    LPCWSTR name = MAKEINTRESOURCEW(IDB_TOOLBAR);
    return LoadBitmapW(AfxFindResourceHandle(name, RT_BITMAP), name);
}
}
