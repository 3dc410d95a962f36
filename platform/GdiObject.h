#pragma once
// Base of every GDI object behind a handle (bitmaps, pens, brushes, fonts, regions).

#include "Types.h"

struct LUMIFROST_API CGdiObjectData {
    virtual ~CGdiObjectData() = default;
    // Fills the object's description record (BITMAP, LOGPEN, ...) as GetObjectW does;
    // returns the bytes written, or 0 when the buffer is too small.
    virtual int Describe(int size, void* out) const {
        (void)size, (void)out;
        return 0;
    }
};

// Frees the object behind the handle. Null gives FALSE.
LUMIFROST_API BOOL DeleteObject(HGDIOBJ object);

LUMIFROST_API int GetObjectW(HGDIOBJ object, int size, void* out);
