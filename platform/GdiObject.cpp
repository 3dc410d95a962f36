#include "GdiObject.h"

BOOL DeleteObject(HGDIOBJ object) {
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
