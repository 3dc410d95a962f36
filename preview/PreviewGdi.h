#pragma once
// Small helpers for painting the preview with GDI objects that live for one call.

#include "DeviceContext.h"
#include "Types.h"

// The three text fonts of the preview: size in points raised to floor, face cut
// to 31 characters, every other field zero. The height is converted to the
// device's resolution and back to 96 dpi units as the designer expects.
LOGFONTW MakePreviewFont(const char16_t* face, int size, int floor, LONG weight, int dpi);

// Selects a freshly made pen or brush for the lifetime of the scope, then puts
// the previous object back and frees it.
class CScopedObject {
public:
    CScopedObject(HDC dc, HGDIOBJ object)
        : m_dc(dc), m_object(object), m_previous(SelectObject(dc, object)) {}
    ~CScopedObject() {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_object);
    }
    CScopedObject(const CScopedObject&) = delete;
    CScopedObject& operator=(const CScopedObject&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_object;
    HGDIOBJ m_previous;
};

// Fills the rectangle with a solid colour through a brush of its own.
void FillSolid(HDC dc, const RECT& rect, COLORREF color);
