/*
 * Cuts bitmaps into equally sized images held in memory and answers pixel queries on them. Create
 * fixes the cell size and flags, Add appends cells, and GetPixel reads them back. Before a
 * successful Create, and again after DeleteImageList, there is no Impl: Add fails and the getters
 * return 0.
 */
#include "ImageList.h"

#include "Bitmap.h"

#include <algorithm>
#include <vector>

struct CImageList::Impl {
    int width = 0;
    int height = 0;
    UINT flags = 0;
    std::vector<std::vector<std::uint32_t>> images; // 0xAARRGGBB, width x height each
};

CImageList::CImageList() = default;
// Defined here, where Impl is complete, because the unique_ptr must be able to delete it.
CImageList::~CImageList() = default;

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    (void)initial, (void)grow; // capacity hints only
    if (cx <= 0 || cy <= 0) {
        return FALSE;
    }
    // A second Create drops the images held so far; a refused size leaves the old list untouched.
    m_impl = std::make_unique<Impl>();
    m_impl->width = cx;
    m_impl->height = cy;
    m_impl->flags = flags;
    return TRUE;
}

int CImageList::Add(HBITMAP bitmap, COLORREF mask) {
    if (!m_impl || !bitmap || bitmap->pixels.empty()) {
        return -1;
    }
    // A bitmap wider than one image holds several side by side, as on Windows.
    const std::uint32_t key = (GetRValue(mask) << 16) | (GetGValue(mask) << 8) | GetBValue(mask);
    const int w = m_impl->width;
    const int h = m_impl->height;
    int first = static_cast<int>(m_impl->images.size());
    // With 16-pixel images, a bitmap 40 pixels wide gives cells at 0 and 16; a third would end at
    // 48, so the last 8 columns are left out.
    for (int x0 = 0; x0 + w <= bitmap->width; x0 += w) {
        // Rows below the bitmap stay transparent, as a copy beyond a picture's edge does.
        std::vector<std::uint32_t> cell(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        for (int y = 0; y < std::min(h, bitmap->height); ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint32_t pixel = bitmap->pixels[static_cast<std::size_t>(y) * bitmap->width + x0 + x];
                // Alpha is ignored in the comparison. The key has red on top, unlike a COLORREF:
                // RGB(255, 128, 0) is 0x0080FF there and 0xFF8000 here.
                if ((m_impl->flags & ILC_MASK) && (pixel & 0x00FFFFFF) == key) {
                    pixel = 0;
                }
                cell[static_cast<std::size_t>(y) * w + x] = pixel;
            }
        }
        m_impl->images.push_back(std::move(cell));
    }
    // Index of the first cell added, or -1 when the bitmap is narrower than one image.
    return static_cast<int>(m_impl->images.size()) > first ? first : -1;
}

BOOL CImageList::DeleteImageList() {
    if (!m_impl) {
        return FALSE;
    }
    m_impl.reset();
    return TRUE;
}

bool CImageList::IsCreated() const {
    return m_impl != nullptr;
}
int CImageList::GetImageCount() const {
    return m_impl ? static_cast<int>(m_impl->images.size()) : 0;
}
int CImageList::GetImageWidth() const {
    return m_impl ? m_impl->width : 0;
}
int CImageList::GetImageHeight() const {
    return m_impl ? m_impl->height : 0;
}
UINT CImageList::GetFlags() const {
    return m_impl ? m_impl->flags : 0;
}

std::uint32_t CImageList::GetPixel(int index, int x, int y) const {
    if (!m_impl || index < 0 || index >= GetImageCount()) {
        return 0;
    }
    if (x < 0 || y < 0 || x >= m_impl->width || y >= m_impl->height) {
        return 0;
    }
    return m_impl->images[static_cast<size_t>(index)][static_cast<size_t>(y) * m_impl->width + x];
}
