#pragma once
// Base of every GDI object behind a handle (bitmaps, pens, brushes, fonts, regions).

#include "Types.h"

struct LUMIFROST_API CGdiObjectData {
    virtual ~CGdiObjectData() = default;
};

// Frees the object behind the handle. Null gives FALSE.
LUMIFROST_API BOOL DeleteObject(HGDIOBJ object);
