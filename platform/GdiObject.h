#pragma once
// Base of every GDI object behind a handle (bitmaps, pens, brushes, fonts, regions).

#include "Types.h"

struct LUMIFROST_API CGdiObjectData {
    CGdiObjectData();
    // A copy is a new object: not stock, selected nowhere.
    CGdiObjectData(const CGdiObjectData&) : CGdiObjectData() {}
    CGdiObjectData& operator=(const CGdiObjectData&) { return *this; }
    virtual ~CGdiObjectData();
    // Fills the object's description record (BITMAP, LOGPEN, ...) as GetObjectW does;
    // returns the bytes written, or 0 when the buffer is too small.
    virtual int Describe(int size, void* out) const {
        (void)size, (void)out;
        return 0;
    }
    // Stock objects live as long as the process; deleting one is a harmless no-op.
    bool stock = false;
    // How many device contexts (current or saved states) hold the object selected.
    // A selected object cannot be deleted, so no device context is left with a dangling handle.
    int selections = 0;
};

// Frees the object behind the handle. Null, or an object still selected
// into a device context, gives FALSE; a stock object gives TRUE and stays.
LUMIFROST_API BOOL DeleteObject(HGDIOBJ object);

// GDI objects alive in the process, stock objects included: lets tests find leaks.
LUMIFROST_API long GdiObjectsAlive();

LUMIFROST_API int GetObjectW(HGDIOBJ object, int size, void* out);
