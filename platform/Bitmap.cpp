/*
 * Decodes BMP file bytes, taken straight from memory or from a module's resources, into opaque
 * 32-bit pixels with the top row first, and describes the result through the BITMAP structure.
 * LoadBitmapW finds and locks the resource, then hands its bytes to CreateBitmapFromBmp, which
 * checks the header, the pixel range and the palette range before it reads any pixel. The object
 * keeps the file's bit depth beside the widened pixels, so Describe reports the stored format.
 */
#include "Bitmap.h"

#include "Resources.h"

#include <cstring>

// Null out or a size below the full structure returns 0 and writes nothing. bmBits stays null, so
// callers get dimensions but no pixel pointer.
int CBitmapData::Describe(int size, void* out) const {
    if (!out || size < static_cast<int>(sizeof(BITMAP))) {
        return 0;
    }
    BITMAP bm;
    bm.bmWidth = width;
    bm.bmHeight = height;
    // At 24 bits and width 3, 72 bits round up to 5 words, so 10 bytes; the file stride computed
    // in the decoder would be 12.
    bm.bmWidthBytes = ((width * bitsPerPixel + 15) / 16) * 2; // rows are word-aligned
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(bitsPerPixel);
    std::memcpy(out, &bm, sizeof bm);
    return static_cast<int>(sizeof bm);
}

namespace {
std::uint32_t Read16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}
std::uint32_t Read32(const unsigned char* p) {
    // The top byte is widened before its shift, because shifting it as a signed int could reach
    // the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
} // namespace

HBITMAP CreateBitmapFromBmp(const unsigned char* data, std::size_t size) {
    // BITMAPFILEHEADER (14 bytes) then BITMAPINFOHEADER; uncompressed 1, 4, 8, 24 and
    // 32 bits per pixel, rows bottom up (or top down for a negative height).
    if (!data || size < 54 || data[0] != 'B' || data[1] != 'M') {
        return nullptr;
    }
    const std::uint32_t offset = Read32(data + 10);
    const std::uint32_t headerSize = Read32(data + 14);
    const auto width = static_cast<std::int32_t>(Read32(data + 18));
    const auto rawHeight = static_cast<std::int32_t>(Read32(data + 22));
    const int bits = static_cast<int>(Read16(data + 28));
    const std::uint32_t compression = Read32(data + 30);
    std::uint32_t colours = Read32(data + 46);
    const bool topDown = rawHeight < 0;
    // Widened before negation, since the lowest 32-bit value has no positive 32-bit counterpart.
    const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
    if (headerSize < 40 || width <= 0 || height <= 0 || width > 32768 || height > 32768 ||
        (compression != 0 && !(compression == 3 && bits == 32)) ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
        return nullptr;
    }
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    // Testing offset first keeps size - offset from wrapping around.
    if (offset > size || stride * static_cast<std::size_t>(height) > size - offset) {
        return nullptr;
    }
    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        // Zero or an oversized count means a full palette, so 8 bits gives 256 entries and colours
        // * 4 stays small.
        if (colours == 0 || colours > (1u << bits)) {
            colours = 1u << bits;
        }
        const std::size_t at = 14 + static_cast<std::size_t>(headerSize);
        if (at > size || colours * 4 > size - at) {
            return nullptr;
        }
        for (std::uint32_t i = 0; i < colours; ++i) {
            const unsigned char* e = data + at + 4 * i; // blue, green, red, reserved
            palette.push_back(0xFF000000u | (e[2] << 16) | (e[1] << 8) | e[0]);
        }
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int64_t y = 0; y < height; ++y) {
        // Bottom-up files store the last row first: with height 3, output row 0 reads stored row
        // 2.
        const unsigned char* row =
            data + offset + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (std::int32_t x = 0; x < width; ++x) {
            if (bits == 24 || bits == 32) {
                const unsigned char* p = row + static_cast<std::size_t>(x) * (bits / 8);
                out[x] = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
                continue;
            }
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            // Leftmost pixels sit in the high bits. At 4 bits, x = 1 gives bit 4 and shift 0,
            // which selects the low half of byte 0.
            const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            // A short palette can leave an index without an entry; it becomes opaque black.
            out[x] = index < palette.size() ? palette[index] : 0xFF000000u;
        }
    }
    return new CBitmapData(width, static_cast<int>(height), std::move(pixels), bits);
}

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
    HRSRC res = FindResourceW(module, name, RT_BITMAP);
    if (!res) {
        return nullptr;
    }
    // A null pointer from the lock is rejected by the decoder's first test, so it also ends as a
    // null bitmap.
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, res)));
    return CreateBitmapFromBmp(bytes, SizeofResource(module, res));
}
