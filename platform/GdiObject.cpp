/*
 * Counts living GDI objects through their base constructor and destructor, and deletes or
 * describes objects by handle.
 */
#include "GdiObject.h"

#include <atomic>

namespace {
std::atomic<long> g_alive{0};
} // namespace

CGdiObjectData::CGdiObjectData() {
    ++g_alive;
}

CGdiObjectData::~CGdiObjectData() {
    --g_alive;
}

long GdiObjectsAlive() {
    return g_alive.load();
}

BOOL DeleteObject(HGDIOBJ object) {
    // Tested before stock, so a selected stock object also gives FALSE.
    if (!object || object->selections > 0) {
        return FALSE;
    }
    if (object->stock) {
        return TRUE;
    }
    delete object;
    return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, void* out) {
    return object ? object->Describe(size, out) : 0;
}
