/*
 * Keeps a row of equally sized ARGB images cut from bitmaps and addressed by index. Create fixes
 * the cell size and flags, Add slices a bitmap into cells and makes the mask colour transparent,
 * and the getters read the result. The list exists only while m_impl is set: before Create and
 * after DeleteImageList, Add fails and the getters answer 0.
 */
#include "ImageList.h"

#include "Bitmap.h"

#include <QImage>

#include <vector>

struct CImageList::Impl {
    int width = 0;
    int height = 0;
    UINT flags = 0;
    std::vector<QImage> images;
};

CImageList::CImageList() = default;
CImageList::~CImageList() = default;

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    (void)initial, (void)grow; // capacity hints only
    // Refused before m_impl is touched, so a failed call leaves an existing list as it was, while
    // a successful one discards its images.
    if (cx <= 0 || cy <= 0) {
        return FALSE;
    }
    m_impl = std::make_unique<Impl>();
    m_impl->width = cx;
    m_impl->height = cy;
    m_impl->flags = flags;
    return TRUE;
}

int CImageList::Add(HBITMAP bitmap, COLORREF mask) {
    if (!m_impl || !bitmap || bitmap->image.isNull()) {
        return -1;
    }
    // A bitmap wider than one image holds several side by side, as on Windows.
    QImage source = bitmap->image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    int first = static_cast<int>(m_impl->images.size());
    // Only whole cells are taken: with 16 pixel cells, a bitmap 40 wide gives images at 0 and 16,
    // and the last 8 columns are ignored.
    for (int x0 = 0; x0 + m_impl->width <= source.width(); x0 += m_impl->width) {
        // Where the bitmap is lower than a cell, copy() fills the missing rows with transparent
        // pixels.
        QImage cell = source.copy(x0, 0, m_impl->width, m_impl->height);
        if (m_impl->flags & ILC_MASK) {
            for (int y = 0; y < cell.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(cell.scanLine(y));
                for (int x = 0; x < cell.width(); ++x) {
                    // Alpha is left out of the comparison, so a pixel matches the mask by colour
                    // alone.
                    if ((row[x] & 0x00FFFFFF) == (key & 0x00FFFFFF)) {
                        row[x] = 0;
                    }
                }
            }
        }
        m_impl->images.push_back(std::move(cell));
    }
    // The answer is the index of the first image added; a bitmap narrower than one cell adds none
    // and gives -1.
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
    const QImage& img = m_impl->images[static_cast<size_t>(index)];
    // 0 stands for a position outside the image as well as for a masked pixel.
    return img.valid(x, y) ? img.pixel(x, y) : 0;
}
