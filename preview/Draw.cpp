// The designer's picture of the player: a static mock-up of the main panel from
// plain GDI shapes and text, painted on every repaint of the design surface.

#include "preview/Preview.h"
#include "preview/PreviewGdi.h"
#include "settings/Colour.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {
// Vertical centring works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in
// a title or brand as a character instead of an underline.
constexpr UINT kCentredEllipsis = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kLeft = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

void Text(HDC dc, const CString& text, RECT rect, UINT format) {
    DrawTextW(dc, text, -1, &rect, format);
}

// Button glyphs in display order, with the visibility switch of each.
struct CButton {
    int index;
    const char16_t* glyph;
};
constexpr CButton kButtons[] = {{10, u"<>"}, {11, u"|<"}, {12, u">"}, {13, u">|"}, {14, u"R"}};
constexpr int kPlayButton = 12;

// One painting of the preview: the frame, the colours and fonts its steps share, and the
// running top of the next element.
struct CPreviewPainter {
    // DrawPreview initialises the members down to K by position, so their order matters. The rest
    // start empty and are filled by it before the first step that reads them. The settings are
    // held by reference and must outlive the painter.
    const CPlayerSettings& s;
    HDC hdc;
    RECT frame;
    int W, H;
    int r;      // corner radius of the card
    COLORREF K; // card colour
    HFONT baseFont = nullptr, brandFont = nullptr, titleFont = nullptr;
    int cl = 0, ct = 0, cr = 0, cb = 0, cw = 0; // content box
    int hh = 0;                                 // header band
    int t = 0;                                  // spacing between elements
    // Cover, Texts, Progress and Controls move this below what they draw; a hidden or skipped
    // element leaves it alone, so the next one takes its place.
    int y = 0;                                  // top of the next element

    void Background();
    void Ambient();
    void Border();
    void Header();
    void Cover();
    void Texts();
    void Progress();
    void Controls();
    void Volume();
};
} // namespace

// 4-6. Card, ambient glow and border.
void CPreviewPainter::Background() {
    FillSolid(hdc, frame, K);
    Ambient();
    Border();
}

// 5. Ambient blobs: two trails from the upper left and lower right corners.
void CPreviewPainter::Ambient() {
    if (s.visible[0]) {
        const HGDIOBJ previousPen = SelectObject(hdc, GetStockObject(NULL_PEN));
        int d = 70, m = 58, a1 = 17, a2 = 14;
        // Each pass paints a smaller ellipse with a larger blend weight over the last one: widths
        // go 70, 63, 56, 49, 42 percent of W while the first weight goes 17, 22, 27, 32, 37. With
        // W at 400 the left ellipse first spans -93 to 187 from the frame's left edge and in the
        // last pass -56 to 112; the clip cuts what lies outside the card.
        for (int pass = 0; pass < 5; ++pass, d -= 7, m -= 6, a1 += 5, a2 += 4) {
            const int g = W * d / 100;
            const int l = H * m / 100;
            {
                CScopedObject brush(hdc, CreateSolidBrush(BlendColors(s.accentSecondaryColor, K, a1)));
                Ellipse(hdc, frame.left - g / 3, frame.top + H / 5 - l / 2, frame.left + g - g / 3,
                        frame.top + H / 5 + l / 2);
            }
            {
                CScopedObject brush(hdc, CreateSolidBrush(BlendColors(s.accentTertiaryColor, K, a2)));
                Ellipse(hdc, frame.right - (2 * g) / 3, frame.bottom - (2 * l) / 3, frame.right + g / 3,
                        frame.bottom + l / 3);
            }
        }
        SelectObject(hdc, previousPen);
    }
}

// 6. Border, drawn even at width 0.
void CPreviewPainter::Border() {
    {
        // PS_INSIDEFRAME keeps a wide pen inside the rectangle, where the clip would otherwise cut
        // its outer half away.
        CScopedObject pen(
            hdc, CreatePen(PS_INSIDEFRAME, std::max(s.borderWidth, 1), BlendColors(s.textMainColor, K, 55)));
        const HGDIOBJ previousBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
        RoundRect(hdc, frame.left, frame.top, frame.right, frame.bottom, 2 * r, 2 * r);
        SelectObject(hdc, previousBrush);
    }
}

// 10-11. Menu icon and brand line in the header band.
void CPreviewPainter::Header() {
    if (s.visible[1] && hh > 0) {
        const int m = std::min(std::max(hh / 2, 18), 30);
        const int cy = (ct + (ct + hh)) / 2;
        CScopedObject pen(hdc, CreatePen(PS_SOLID, std::max(m / 9, 1), s.textMainColor));
        for (const int y : {cy - 6, cy, cy + 6}) {
            MoveToEx(hdc, cl + 2, y, nullptr);
            LineTo(hdc, cl + 2 + m, y);
        }
    }

    // The line is centred in the whole content width, not beside the menu icon. The base font goes
    // back in because later steps rely on finding it selected.
    if (s.visible[2] && s.visible[3] && hh > 0) {
        SelectObject(hdc, brandFont);
        Text(hdc, CString(u"|||  ") + s.brandText, {cl, ct, cr, ct + hh}, kCentredEllipsis);
        SelectObject(hdc, baseFont);
    }
}

// 13. Artwork badge with its equaliser.
void CPreviewPainter::Cover() {
    // The badge is at most 42 percent of the content width and of the height left, but at least
    // 24: a set size of 200 with a width of 300 and 250 left gives min(200, 126, 105), so 105. If
    // that does not fit above cb, nothing is drawn and y stays.
    const int D = std::max(std::min({s.coverSize, cw * 42 / 100, std::max(cb - y, 20) * 42 / 100}), 24);
    if (s.visible[4] && y + D < cb) {
        const int cx = (cl + cr) / 2;
        const int half = D / 2;
        const RECT badge{cx - half, y, cx + half, y + D};
        {
            CScopedObject pen(hdc, CreatePen(PS_SOLID, std::max(D / 45, 1),
                                             BlendColors(s.textMainColor, s.accentPrimaryColor, 135)));
            CScopedObject brush(hdc, CreateSolidBrush(BlendColors(s.accentSecondaryColor, K, 80)));
            RoundRect(hdc, badge.left, badge.top, badge.right, badge.bottom, 2 * half, 2 * half);
        }
        const RECT inner{badge.left + D / 5, badge.top + D / 5, badge.right - D / 5, badge.bottom - D / 5};
        const int iw = inner.right - inner.left;
        const int ih = inner.bottom - inner.top;
        const int J = std::max(iw / 12, 2);
        // Five bars and four gaps, all J wide, make 9 * J, so the group starts half of that left
        // of the middle. For D at 105 the inner box is 62 by 63 and J is 5, which puts x0 22 left
        // of the middle.
        const int x0 = (inner.left + inner.right) / 2 - (9 * J) / 2;
        const int iy = (inner.top + inner.bottom) / 2;
        const COLORREF bar = BlendColors(s.textMainColor, s.accentPrimaryColor, 205);
        for (int i = 0; i < 5; ++i) {
            // The remainder makes the heights run low, middle, high, low, middle; with ih at 63 e
            // is 14, 19, 25, 14, 19, and each bar reaches e both above and below the middle.
            const int e = (45 + 18 * (i % 3)) * ih / 200;
            FillSolid(hdc, {x0 + 2 * i * J, iy - e, x0 + 2 * i * J + J, iy + e}, bar);
        }
        y = y + D + t;
    }
}

// 16. Progress row: times, bar filled to a third, knob.
void CPreviewPainter::Progress() {
    if ((s.visible[7] || s.visible[8] || s.visible[9]) && y + 18 < cb) {
        const RECT row{cl + cw / 10, y, cr - cw / 10, y + 18};
        // Each time shown takes a fifth of the row, at most 42 pixels, off its end of the bar. For
        // cw at 300 the row is 240 wide, E is 42, and with both times the bar is 156 wide and
        // filled for 52.
        const int E = std::min((row.right - row.left) / 5, 42);
        if (s.visible[8]) {
            Text(hdc, u"0:00", row, kLeft);
        }
        if (s.visible[9]) {
            Text(hdc, u"3:45", row, kRight);
        }
        if (s.visible[7]) {
            const int left = row.left + (s.visible[8] ? E : 0);
            const int right = row.right - (s.visible[9] ? E : 0);
            // The bar is half the set thickness, at least 2 pixels: a setting of 8 gives 2 above
            // and 2 below the middle.
            const int top = (row.top + row.bottom) / 2 - std::max(s.barThickness / 4, 1);
            const int bottom = top + std::max(s.barThickness / 2, 2);
            FillSolid(hdc, {left, top, right, bottom}, s.trackColor);
            const int f = left + (right - left) / 3;
            FillSolid(hdc, {left, top, f, bottom}, s.accentPrimaryColor);
            const int k = std::max(bottom - top, 5);
            const int c = (top + bottom) / 2;
            const HGDIOBJ previousPen = SelectObject(hdc, GetStockObject(NULL_PEN));
            {
                CScopedObject brush(hdc, CreateSolidBrush(s.accentSecondaryColor));
                Ellipse(hdc, f - k, c - k, f + k, c + k);
            }
            SelectObject(hdc, previousPen);
        }
        y = row.bottom + t;
    }
}

// 17. Control buttons, centred as a group.
void CPreviewPainter::Controls() {
    int n = 0;
    for (const CButton& b : kButtons) {
        n += s.visible[b.index] ? 1 : 0;
    }
    if (n > 0 && y < cb) {
        // Dividing by n + 2 leaves about two buttons' width for the gaps: five buttons in 300
        // pixels get at most 42. The lower bound of 18 wins over the other limits. With gaps of 8
        // the group is 4 * 8 + 5 * 42 = 242 wide and starts 121 left of the middle.
        const int G = std::max(18, std::min({s.controlSize, cw / (n + 2), cb - y}));
        const int I = std::max(5, std::min(t, G / 2));
        const int x0 = (cl + cr) / 2 - ((n - 1) * I + n * G) / 2;
        int k = 0;
        for (const CButton& b : kButtons) {
            if (!s.visible[b.index]) {
                continue;
            }
            const bool play = b.index == kPlayButton;
            const RECT square{x0 + k * (G + I), y, x0 + k * (G + I) + G, y + G};
            {
                CScopedObject pen(
                    hdc, CreatePen(PS_SOLID, 1,
                                   play ? s.accentSecondaryColor : BlendColors(s.textMainColor, K, 100)));
                CScopedObject brush(
                    hdc, CreateSolidBrush(play ? s.accentPrimaryColor : BlendColors(s.textMainColor, K, 20)));
                Ellipse(hdc, square.left, square.top, square.right, square.bottom);
            }
            SetTextColor(hdc, play ? K : s.textMainColor);
            Text(hdc, b.glyph, square, kCentred);
            SetTextColor(hdc, s.textMainColor);
            ++k;
        }
        y = y + G + t;
    }
}

// 18. Volume bar, filled to 72 %; no knob.
void CPreviewPainter::Volume() {
    if (s.visible[15] && y + 14 < cb) {
        const RECT row{cl + cw / 4, y, cr - cw / 4, y + 14};
        const int top = (y + (y + 14)) / 2 - 2;
        FillSolid(hdc, {row.left, top, row.right, top + 4}, s.trackColor);
        FillSolid(hdc, {row.left, top, row.left + (row.right - row.left) * 72 / 100, top + 4},
                  s.accentPrimaryColor);
    }
}

// 7, 14-15. Title of the first track (no spacing after it) and its artist.
void CPreviewPainter::Texts() {
    CString title;
    CString artist;
    if (s.tracks.GetSize() > 0) {
        title = CTrackEntry::FieldOf(s.tracks[0], CTrackEntry::kTitle);
        artist = CTrackEntry::FieldOf(s.tracks[0], CTrackEntry::kArtist);
    }
    if (title.IsEmpty()) {
        title = u"Lumifrost Player";
    }
    if (artist.IsEmpty()) {
        artist = u"Artist";
    }
    if (s.visible[5] && y < cb) {
        const RECT line{cl, y, cr, std::min(cb, y + 26)};
        SelectObject(hdc, titleFont);
        Text(hdc, title, line, kCentredEllipsis);
        SelectObject(hdc, baseFont);
        y = line.bottom;
    }

    if (s.visible[6] && y < cb) {
        const RECT line{cl, y, cr, std::min(cb, y + 20)};
        SetTextColor(hdc, s.textMutedColor);
        Text(hdc, artist, line, kCentredEllipsis);
        SetTextColor(hdc, s.textMainColor);
        y = line.bottom + t;
    }
}

void DrawPreview(const CPlayerSettings& s, HDC hdc, const RECT* rect) {
    if (!hdc || !rect) {
        return;
    }
    // 1. Frame.
    RECT frame = *rect;
    if (frame.left > frame.right) {
        std::swap(frame.left, frame.right);
    }
    if (frame.top > frame.bottom) {
        std::swap(frame.top, frame.bottom);
    }
    // The layout multiplies sizes by percentages in 32-bit integers; a frame
    // beyond this range would overflow them, so it draws nothing.
    constexpr LONG kLimit = 1 << 23;
    // The widest frame let through is 16777216, and times 70, the largest percentage used on W, it
    // is 1174405120, still below the int limit.
    if (frame.left < -kLimit || frame.top < -kLimit || frame.right > kLimit || frame.bottom > kLimit) {
        return;
    }
    const int W = frame.right - frame.left;
    const int H = frame.bottom - frame.top;
    if (W < 12 || H < 12) {
        return;
    }

    // 2-3. Saved state and the card's rounded clip.
    const int savedLevel = SaveDC(hdc);
    const int r = std::max(std::min(s.borderRadius, std::min(W, H) / 2), 1);
    HRGN clip = CreateRoundRectRgn(frame.left, frame.top, frame.right + 1, frame.bottom + 1, 2 * r, 2 * r);
    SelectClipRgn(hdc, clip);
    // The picture is painted as one batch: a repaint with the same settings puts back the
    // pixels of the last one.
    BeginPaintBatch(hdc);
    CPreviewPainter p{s, hdc, frame, W, H, r, BlendColors(s.glassColor, s.ambientBaseColor, s.glassOpacity)};
    p.Background();

    // 7. Fonts.
    const int previousBkMode = SetBkMode(hdc, TRANSPARENT);
    const COLORREF previousTextColor = SetTextColor(hdc, s.textMainColor);
    const int dpi = GetDeviceCaps(hdc, LOGPIXELSY);
    const LOGFONTW baseRecord = MakePreviewFont(s.fontName, s.fontSize, 7, FW_NORMAL, dpi);
    const LOGFONTW brandRecord = MakePreviewFont(s.fontName, s.fontSize, 7, FW_BOLD, dpi);
    // The sum is made in long long because a font size near INT_MAX would overflow when 4 is
    // added.
    const LOGFONTW titleRecord = MakePreviewFont(
        s.fontName, static_cast<int>(std::min<long long>(s.fontSize + 4LL, INT_MAX)), 8, FW_BOLD, dpi);
    p.baseFont = CreateFontIndirectW(&baseRecord);
    p.brandFont = CreateFontIndirectW(&brandRecord);
    p.titleFont = CreateFontIndirectW(&titleRecord);
    const HGDIOBJ previousFont = SelectObject(hdc, p.baseFont);

    // 8. Content box.
    const int inset = std::min(std::max(s.padding, 6), std::min(W, H) / 8);
    p.cl = frame.left + inset, p.ct = frame.top + inset;
    p.cr = frame.right - inset, p.cb = frame.bottom - inset;
    p.cw = p.cr - p.cl;

    // 9. Header band; the frame height sets it, not the content height.
    p.hh = (s.visible[2] || s.visible[1]) ? std::min(std::max(H / 9, 26), 52) : 0;
    p.Header();

    // 12. Spacing.
    p.t = std::min(std::max(H / 35, 5), std::max(s.spacing / 2, 8));
    p.y = p.ct + p.hh + p.t;

    p.Cover();
    p.Texts();
    p.Progress();
    p.Controls();
    p.Volume();

    // 19. Everything back as it was; every object freed.
    EndPaintBatch(hdc);
    // GDI cannot free a font while it is selected, so the former one goes back before the
    // DeleteObject calls.
    SelectObject(hdc, previousFont);
    SetBkMode(hdc, previousBkMode);
    SetTextColor(hdc, previousTextColor);
    RestoreDC(hdc, savedLevel);
    DeleteObject(p.baseFont);
    DeleteObject(p.brandFont);
    DeleteObject(p.titleFont);
    DeleteObject(clip);
}
