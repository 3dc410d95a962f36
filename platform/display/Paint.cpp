/*
 * Draws window furniture such as frames, focus rectangles and scroll buttons, measures text, and
 * supplies the device contexts used while painting. The frame and button code is built from
 * one-colour FillRect calls, so it works on whatever context it is given, while the focus
 * rectangle needs the QPainter of a raster one. CPaintDC borrows the painter of the running paint
 * event. CMemDC collects drawing in an image of its own and copies it to the target when it is
 * destroyed, so the target must outlive it.
 */
#include "Paint.h"
#include "DeviceContextRaster.h"
#include "WindowData.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

void Fill(HDC dc, int l, int t, int r, int b, COLORREF color) {
    // Narrow buttons make some edge strips empty or inverted; they are dropped here, so callers
    // need no checks.
    if (r <= l || b <= t) {
        return;
    }
    HBRUSH brush = CreateSolidBrush(color);
    RECT rect{l, t, r, b};
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

} // namespace

int FrameRect(HDC dc, const RECT* r, HBRUSH brush) {
    if (!dc || !r || !brush || r->right <= r->left || r->bottom <= r->top) {
        return 0;
    }
    // Four strips one unit thick, kept inside the rectangle because right and bottom are
    // exclusive. They overlap at the corners.
    const RECT sides[4] = {{r->left, r->top, r->right, r->top + 1},
                           {r->left, r->bottom - 1, r->right, r->bottom},
                           {r->left, r->top, r->left + 1, r->bottom},
                           {r->right - 1, r->top, r->right, r->bottom}};
    for (const RECT& s : sides) {
        FillRect(dc, &s, brush);
    }
    return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT* r) {
    auto* raster = dynamic_cast<CRasterDC*>(dc);
    if (!r || !raster) {
        // A context without a QPainter, such as a recording one, draws nothing but still reports
        // success; a null context reports failure.
        return dc != nullptr;
    }
    QPainter& p = raster->Painter();
    p.save();
    // Every other pixel, as the focus rectangle's pattern brush draws it.
    const QColor ink(0, 0, 0);
    // Positions are scaled but each dot stays one device pixel: at 144 dpi, x = 0, 2, 4 lands on
    // 0, 3, 6.
    for (int x = r->left; x < r->right; x += 2) {
        p.fillRect(QRect(raster->ToDevice(x), raster->ToDevice(r->top), 1, 1), ink);
        p.fillRect(QRect(raster->ToDevice(x), raster->ToDevice(r->bottom - 1), 1, 1), ink);
    }
    for (int y = r->top; y < r->bottom; y += 2) {
        p.fillRect(QRect(raster->ToDevice(r->left), raster->ToDevice(y), 1, 1), ink);
        p.fillRect(QRect(raster->ToDevice(r->right - 1), raster->ToDevice(y), 1, 1), ink);
    }
    p.restore();
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
    // Scroll buttons are the only kind drawn; for the rest the caller gets FALSE and an untouched
    // context.
    if (!dc || !rect || type != DFC_SCROLL) {
        return FALSE;
    }
    const RECT r = *rect;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w <= 0 || h <= 0) {
        return FALSE;
    }
    // The face covers the whole button first, and the edges and arrow are laid over it.
    Fill(dc, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_BTNFACE));
    if (state & DFCS_PUSHED) {
        // Pushed: a flat frame in the shadow colour, the arrow one pixel down and right.
        HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
        FrameRect(dc, &r, shadow);
        DeleteObject(shadow);
    } else {
        const COLORREF light = GetSysColor(COLOR_3DLIGHT), hi = GetSysColor(COLOR_BTNHIGHLIGHT);
        const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW), shadow = GetSysColor(COLOR_BTNSHADOW);
        // The light strips stop one pixel short of the far ends, which leaves the top right and
        // bottom left corners to the dark edge. The inner pair below repeats this one pixel
        // further in.
        Fill(dc, r.left, r.top, r.right - 1, r.top + 1, light);
        Fill(dc, r.left, r.top, r.left + 1, r.bottom - 1, light);
        Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, dark);
        Fill(dc, r.right - 1, r.top, r.right, r.bottom, dark);
        Fill(dc, r.left + 1, r.top + 1, r.right - 2, r.top + 2, hi);
        Fill(dc, r.left + 1, r.top + 1, r.left + 2, r.bottom - 2, hi);
        Fill(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1, shadow);
        Fill(dc, r.right - 2, r.top + 1, r.right - 1, r.bottom - 1, shadow);
    }
    if (state & DFCS_SCROLLDOWN) {
        // A solid triangle pointing down, its width about half the button's.
        const int size = std::max(2, (std::min(w, h) + 1) / 4);
        const int shift = (state & DFCS_PUSHED) ? 1 : 0;
        const int cx = r.left + w / 2 + shift;
        const int top = r.top + (h - size) / 2 + shift;
        const auto rows = [&](int dx, int dy, COLORREF color) {
            for (int i = 0; i < size; ++i) {
                // Each row is 2 × half + 1 pixels wide, so four rows measure 7, 5, 3 and 1 from
                // the top down.
                const int half = size - 1 - i;
                Fill(dc, cx - half - 1 + dx, top + i + dy, cx + half + dx, top + i + 1 + dy, color);
            }
        };
        if (state & DFCS_INACTIVE) {
            // The highlight copy goes first, one pixel down and right, so the shadow copy covers
            // it except along the lower right edge, which gives the engraved look of a disabled
            // arrow.
            rows(1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
            rows(0, 0, GetSysColor(COLOR_BTNSHADOW));
        } else {
            rows(0, 0, GetSysColor(COLOR_BTNTEXT));
        }
    }
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
    if (!dc || !text || !size) {
        return FALSE;
    }
    LOGFONTW lf{};
    // With no font selected, the default Qt font is turned into a LOGFONTW, so there is always
    // something to measure with.
    if (dc->State().font) {
        lf = dc->State().font->logFont;
    } else {
        LogFontFromQtFont(QtFontFromLogFont(LOGFONTW{}), lf);
    }
    // A negative count means the text runs to its terminator.
    const int n = count < 0 ? WideLength(text) : count;
    *size = MeasureText(lf, CString(text, n));
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* window) {
    // Non-null only while the window is being painted. Without a window, or when it has no widget,
    // m_hDC stays null.
    QPainter* painter = window ? CurrentPainter(window->m_hWnd) : nullptr;
    if (painter) {
        m_dc = std::make_unique<CRasterDC>(*painter, 96);
    } else if (window && window->Widget()) {
        // Outside a paint event (a direct WM_PAINT), paint into nothing visible.
        static QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        m_dc = std::make_unique<CRasterDC>(&scratch, 96);
    }
    // A plain pointer to the context that m_dc owns, valid only as long as this object.
    m_hDC = m_dc.get();
}

CPaintDC::~CPaintDC() = default;

struct CMemDC::Impl {
    CDeviceContext* target = nullptr;
    RECT rect{};
    QImage image;
    // Declared after the image it paints on, so it is destroyed before it.
    std::unique_ptr<CRasterDC> dc;
};

CMemDC::CMemDC(HDC target, const RECT& rect) : m_impl(std::make_unique<Impl>()) {
    m_impl->target = target;
    m_impl->rect = rect;
    // At least one pixel each way, so an empty rectangle still gives an image that can be painted
    // on.
    const int w = std::max<int>(rect.right - rect.left, 1);
    const int h = std::max<int>(rect.bottom - rect.top, 1);
    m_impl->image = CreateRasterImage(w, h, 96);
    // The image starts at (0, 0) whatever the rectangle's position: what is drawn there appears at
    // rect.left, rect.top of the target.
    m_impl->dc = std::make_unique<CRasterDC>(&m_impl->image, 96);
    m_hDC = m_impl->dc.get();
}

CMemDC::~CMemDC() {
    // The context's painter must finish with the image before the image is drawn elsewhere.
    m_impl->dc.reset();
    // A target that is null or not a raster context receives nothing, and the drawing is dropped.
    if (auto* raster = dynamic_cast<CRasterDC*>(m_impl->target)) {
        QPainter& p = raster->Painter();
        p.drawImage(QPoint(raster->ToDevice(m_impl->rect.left), raster->ToDevice(m_impl->rect.top)),
                    m_impl->image);
    }
}
