/*
 * Decodes BMP bytes, taken from memory or from a module's bitmap resource, into a bitmap object
 * and describes such an object in a BITMAP record. The bit count comes from the file header and is
 * kept beside the image, because Qt may decode to another depth.
 */
#include "Bitmap.h"

#include "Resources.h"

#include <cstring>

int CBitmapData::Describe(int size, void* out) const {
    if (!out || size < static_cast<int>(sizeof(BITMAP))) {
        return 0;
    }
    BITMAP bm;
    bm.bmWidth = image.width();
    bm.bmHeight = image.height();
    // A row of 5 pixels at 24 bits has 120 bits: 135 / 16 is 8 words, so 16 bytes.
    bm.bmWidthBytes = ((image.width() * bitsPerPixel + 15) / 16) * 2; // rows are word-aligned
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(bitsPerPixel);
    std::memcpy(out, &bm, sizeof bm);
    return static_cast<int>(sizeof bm);
}

HBITMAP CreateBitmapFromBmp(const unsigned char* data, std::size_t size) {
    // BITMAPFILEHEADER (14 bytes) then BITMAPINFOHEADER, whose bit count is at offset 28.
    if (!data || size < 54 || data[0] != 'B' || data[1] != 'M') {
        return nullptr;
    }
    int bits = data[28] | (data[29] << 8);
    QImage image;
    if (!image.loadFromData(data, static_cast<int>(size), "BMP")) {
        return nullptr;
    }
    return new CBitmapData(std::move(image), bits);
}

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
    HRSRC res = FindResourceW(module, name, RT_BITMAP);
    if (!res) {
        return nullptr;
    }
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, res)));
    return CreateBitmapFromBmp(bytes, SizeofResource(module, res));
}
