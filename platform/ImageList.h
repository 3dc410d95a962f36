#pragma once
// Image list of the framework over in-memory images.

#include "Types.h"

#include <memory>

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR32 = 0x0020;

class LUMIFROST_API CImageList {
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Adds the bitmap; pixels of the mask colour become transparent. Returns the index or -1.
    int Add(HBITMAP bitmap, COLORREF mask);
    BOOL DeleteImageList();
    bool IsCreated() const;
    int GetImageCount() const;
    int GetImageWidth() const;
    int GetImageHeight() const;
    UINT GetFlags() const;
    // Pixel of image index as 0xAARRGGBB; 0 outside the image.
    std::uint32_t GetPixel(int index, int x, int y) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
