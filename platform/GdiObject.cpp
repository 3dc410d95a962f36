#include "GdiObject.h"

BOOL DeleteObject(HGDIOBJ object) {
    if (!object) {
        return FALSE;
    }
    delete object;
    return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, void* out) {
    return object ? object->Describe(size, out) : 0;
}
