#pragma once
// Bitmaps behind HBITMAP, held as 32-bit pixels.

#include "GdiObject.h"
#include "Types.h"

#include <cstdint>
#include <vector>

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr;
};

struct LUMIFROST_API CBitmapData : CGdiObjectData {
    CBitmapData(int w, int h, std::vector<std::uint32_t> argb, int bits)
        : width(w), height(h), pixels(std::move(argb)), bitsPerPixel(bits) {}
    int Describe(int size, void* out) const override;

    int width;
    int height;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB, rows top down
    int bitsPerPixel;                  // as stored in the resource: 24 for the toolbar, 8 for the logo
};

// Loads a bitmap resource (a BMP file's bytes under type RT_BITMAP). Null when missing or unreadable.
LUMIFROST_API HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
// Decodes BMP file bytes; null when they are not a bitmap.
LUMIFROST_API HBITMAP CreateBitmapFromBmp(const unsigned char* data, std::size_t size);
