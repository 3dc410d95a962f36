/*
 * Paints shapes, lines and text through CRasterDC with GDI-style calls and checks the resulting
 * pixels. The fixture opens a DC over an image, and ending the DC finishes the painting before
 * pixels are read; the text fixture builds on it and also keeps the height DrawTextW returned.
 * Further tests put a DC over an existing QPainter, in a widget too. The batch tests repaint
 * scenes with changed arguments, colours, backgrounds and resolutions, and compare each result
 * with the same scene painted through a caller's painter, where nothing is batched.
 */
#include "DeviceContextRaster.h"
#include "GuiTestSupport.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;

class RasterDCTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }

    // A 40 × 40 logical image and a DC over it.
    void Open(int dpi = 96) {
        // The old DC may still have painting under way on image, so it has to go before the image
        // under it is replaced.
        dc.reset();
        image = CreateRasterImage(40, 40, dpi);
        dc = std::make_unique<CRasterDC>(&image, dpi);
    }
    // Ends painting so the image holds every pixel.
    const QImage& Done() {
        // Afterwards dc is empty, so a test must call Open again before it draws more. The
        // reference returned is to the fixture's own image, which the next Open replaces.
        dc.reset();
        return image;
    }
    void Fill(RECT r, COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc.get(), &r, b);
        DeleteObject(b);
    }
    // Selects a pen and brush for one shape call, then frees them.
    template <typename F> void WithPenBrush(int style, int width, COLORREF pen, COLORREF brush, F draw) {
        HPEN p = CreatePen(style, width, pen);
        HBRUSH b = CreateSolidBrush(brush);
        HGDIOBJ oldPen = SelectObject(dc.get(), p);
        HGDIOBJ oldBrush = SelectObject(dc.get(), b);
        draw();
        // The old objects go back in first because GDI objects must not be deleted while a DC
        // still has them selected.
        SelectObject(dc.get(), oldPen);
        SelectObject(dc.get(), oldBrush);
        DeleteObject(p);
        DeleteObject(b);
    }

    QImage image;
    // Declared after image so that it is destroyed before it; a test that ends early then still
    // closes its DC while the image exists.
    std::unique_ptr<CRasterDC> dc;
};
} // namespace

TEST_F(RasterDCTest, FillRectLeavesOutTheRightAndBottomEdges) {
    Open();
    Fill({2, 3, 6, 8}, kRed);
    const QImage& img = Done();
    const CInk ink = InkIn(img, 0, 0, 40, 40);
    EXPECT_EQ(ink.left, 2);
    EXPECT_EQ(ink.top, 3);
    EXPECT_EQ(ink.right, 5);
    EXPECT_EQ(ink.bottom, 7);
    EXPECT_EQ(PixelAt(img, 4, 5), kRed);
}

TEST_F(RasterDCTest, HigherResolutionScalesLogicalUnits) {
    struct Case {
        int dpi;
        int deviceSize;
        int inkRight;
    };
    // Sizes scale by dpi / 96: at 120 dpi the 40 units become 50 pixels, and a 10-unit fill ends
    // at 12.5. The half-covered column 12 is painted too, so the last ink is at 12. At 144 dpi the
    // fill covers 15 pixels, 0 to 14.
    for (const Case c : {Case{96, 40, 9}, Case{120, 50, 12}, Case{144, 60, 14}}) {
        Open(c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc.get(), LOGPIXELSY), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc.get(), HORZRES), c.deviceSize);
        Fill({0, 0, 10, 10}, kRed); // 10 logical units: 10, 12.5 and 15 device pixels
        const CInk ink = InkIn(Done(), 0, 0, 80, 80);
        EXPECT_EQ(ink.right, c.inkRight) << c.dpi;
        EXPECT_EQ(ink.bottom, c.inkRight) << c.dpi;
    }
}

TEST_F(RasterDCTest, PenGeometryFollowsItsStyle) {
    struct Case {
        int style;
        int width;
        int outerLeft; // first column of the outline
        int innerLeft; // first column of the brush
        int inkRight;
    };
    // Figure box (10, 10, 30, 30): a solid pen straddles the edge, an inside-frame pen stays within,
    // and without a pen the fill stops one pixel short on the right and bottom.
    const Case cases[] = {
        {PS_SOLID, 1, 10, 11, 29}, {PS_INSIDEFRAME, 1, 10, 11, 29}, {PS_INSIDEFRAME, 3, 10, 13, 29},
        {PS_SOLID, 3, 9, 12, 30},  {PS_NULL, 3, 10, 10, 28},
    };
    for (const Case& c : cases) {
        Open();
        // With PS_SOLID and width 3 the left outline takes columns 9, 10 and 11, so the brush
        // first shows at 12. PS_INSIDEFRAME of the same width takes 10, 11 and 12, and the brush
        // starts at 13.
        WithPenBrush(c.style, c.width, kRed, kBlue, [&] { Rectangle(dc.get(), 10, 10, 30, 30); });
        const QImage& img = Done();
        const CInk ink = InkIn(img, 0, 0, 40, 40);
        EXPECT_EQ(ink.left, c.outerLeft) << c.style << "/" << c.width;
        EXPECT_EQ(ink.right, c.inkRight) << c.style << "/" << c.width;
        EXPECT_EQ(ink.bottom, c.inkRight) << c.style << "/" << c.width;
        EXPECT_EQ(PixelAt(img, c.innerLeft, 20), kBlue) << c.style << "/" << c.width;
        // Without a pen both columns are 10, and there is no outline pixel to check.
        if (c.innerLeft > c.outerLeft) {
            EXPECT_EQ(PixelAt(img, c.innerLeft - 1, 20), kRed) << c.style << "/" << c.width;
        }
    }
}

TEST_F(RasterDCTest, NullBrushDrawsTheOutlineOnly) {
    Open();
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    SelectObject(dc.get(), pen);
    SelectObject(dc.get(), GetStockObject(NULL_BRUSH));
    RoundRect(dc.get(), 0, 0, 40, 40, 10, 10);
    // Selecting a stock pen releases the test's own pen so it can be deleted; stock objects
    // themselves need no deleting.
    SelectObject(dc.get(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    const QImage& img = Done();
    EXPECT_EQ(PixelAt(img, 20, 0), kRed);
    EXPECT_EQ(PixelAt(img, 20, 39), kRed);
    EXPECT_EQ(PixelAt(img, 20, 20), kTransparent);
    EXPECT_EQ(PixelAt(img, 0, 0), kTransparent); // cut corner
}

TEST_F(RasterDCTest, EllipseFillsItsBoxExceptTheCorners) {
    Open();
    WithPenBrush(PS_SOLID, 1, kRed, kBlue, [&] { Ellipse(dc.get(), 0, 0, 40, 20); });
    const QImage& img = Done();
    EXPECT_EQ(PixelAt(img, 20, 10), kBlue);
    EXPECT_EQ(PixelAt(img, 0, 10), kRed);
    EXPECT_EQ(PixelAt(img, 39, 10), kRed);
    EXPECT_EQ(PixelAt(img, 1, 1), kTransparent);
    EXPECT_EQ(InkIn(img, 0, 0, 40, 40).bottom, 19);
}

TEST_F(RasterDCTest, ClipRegionCutsUntilRestoreDC) {
    Open();
    SaveDC(dc.get());
    HRGN region = CreateRoundRectRgn(0, 0, 40, 40, 20, 20);
    SelectClipRgn(dc.get(), region);
    // The DC keeps its own copy of the region, so the handle can go before anything is painted
    // under the clip.
    DeleteObject(region);
    Fill({0, 0, 40, 40}, kRed);
    // -1 names the state saved last, which had no clip region.
    RestoreDC(dc.get(), -1);
    Fill({0, 30, 40, 40}, kBlue); // after the restore nothing is clipped
    const QImage& img = Done();
    EXPECT_EQ(PixelAt(img, 20, 20), kRed);
    EXPECT_EQ(PixelAt(img, 1, 1), kTransparent);
    EXPECT_EQ(PixelAt(img, 38, 1), kTransparent);
    EXPECT_EQ(PixelAt(img, 20, 0), kRed);
    EXPECT_EQ(PixelAt(img, 0, 20), kRed);
    // This corner lay outside the rounded clip, so blue here shows that the clip is really gone.
    EXPECT_EQ(PixelAt(img, 0, 39), kBlue);
}

TEST_F(RasterDCTest, LinesLeaveOutTheirEndPoint) {
    Open();
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    SelectObject(dc.get(), pen);
    MoveToEx(dc.get(), 2, 5, nullptr);
    LineTo(dc.get(), 10, 5);
    // LineTo moves the current position to its end although it leaves that pixel unpainted. The
    // second line therefore starts at (10, 5) and fills the gap the first one left.
    LineTo(dc.get(), 10, 9);
    MoveToEx(dc.get(), 20, 20, nullptr);
    SelectObject(dc.get(), GetStockObject(NULL_PEN));
    LineTo(dc.get(), 30, 20); // moves without drawing
    POINT at{};
    // The last argument receives the position before the move, which is how the test reads where
    // the undrawn line ended.
    MoveToEx(dc.get(), 0, 0, &at);
    EXPECT_EQ(at.x, 30);
    SelectObject(dc.get(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    const QImage& img = Done();
    EXPECT_EQ(PixelAt(img, 2, 5), kRed);
    EXPECT_EQ(PixelAt(img, 9, 5), kRed);
    EXPECT_EQ(PixelAt(img, 10, 5), kRed); // start of the second line
    EXPECT_EQ(PixelAt(img, 10, 8), kRed);
    EXPECT_EQ(PixelAt(img, 10, 9), kTransparent);
    EXPECT_FALSE(InkIn(img, 15, 15, 40, 40).Any());
}

TEST_F(RasterDCTest, WidePenLinesHaveTheirWidth) {
    Open();
    HPEN pen = CreatePen(PS_SOLID, 2, kRed);
    SelectObject(dc.get(), pen);
    MoveToEx(dc.get(), 10, 20, nullptr);
    LineTo(dc.get(), 30, 20);
    SelectObject(dc.get(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    const CInk ink = InkIn(Done(), 0, 0, 40, 40);
    EXPECT_EQ(ink.bottom - ink.top + 1, 2);
    // The line runs from 10 to 30; one column more on either side, half the pen's width, is
    // allowed for its caps.
    EXPECT_GE(ink.left, 9);
    EXPECT_LE(ink.right, 31);
}

namespace {
class RasterTextTest : public RasterDCTest {
protected:
    // A 300 × 40 image with text drawn in the given rectangle and format.
    QImage Text(const char16_t* text, RECT rect, UINT format, int bkMode = TRANSPARENT) {
        // Each call starts with a new image and DC, so one test can compare several drawings
        // without ink left from the one before.
        dc.reset();
        image = CreateRasterImage(300, 40);
        dc = std::make_unique<CRasterDC>(&image);
        LOGFONTW lf{};
        // A negative height asks for the character height without the internal leading; a positive
        // one would mean the whole cell.
        lf.lfHeight = -16;
        lf.lfWeight = FW_NORMAL;
        const char16_t face[] = u"DejaVu Sans";
        // The array's end lies after its terminator, so the copied face name is terminated as
        // well.
        std::copy(std::begin(face), std::end(face), lf.lfFaceName);
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dc.get(), font);
        SetTextColor(dc.get(), kRed);
        SetBkColor(dc.get(), kBlue);
        SetBkMode(dc.get(), bkMode);
        height = DrawTextW(dc.get(), text, -1, &rect, format);
        SelectObject(dc.get(), old);
        DeleteObject(font);
        // Returned by value: the copy keeps its pixels when the next call puts a new image in the
        // fixture.
        return Done();
    }
    // What DrawTextW returned in the latest Text call. A test that needs an earlier height must
    // save it before drawing again.
    int height = 0;
};
} // namespace

TEST_F(RasterTextTest, AlignsWithinTheRectangle) {
    // The rectangle's middle is column 150 and row 20. The tolerances leave room for the blank
    // space around glyphs, since ink rarely begins exactly where the text box does.
    const RECT r{50, 0, 250, 40};
    const CInk left = InkIn(Text(u"Align", r, DT_LEFT | DT_VCENTER | DT_SINGLELINE), 0, 0, 300, 40);
    const CInk centre = InkIn(Text(u"Align", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0, 0, 300, 40);
    const CInk right = InkIn(Text(u"Align", r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE), 0, 0, 300, 40);
    ASSERT_TRUE(left.Any());
    EXPECT_LE(left.left, 53);
    EXPECT_GE(left.left, 50);
    EXPECT_GE(right.right, 245);
    EXPECT_LT(right.right, 250);
    EXPECT_NEAR((centre.left + centre.right) / 2, 150, 3);
    EXPECT_NEAR((centre.top + centre.bottom) / 2, 20, 4); // vertically centred
    const CInk top = InkIn(Text(u"Align", r, DT_LEFT | DT_SINGLELINE), 0, 0, 300, 40);
    EXPECT_LT(top.top, 8);
}

TEST_F(RasterTextTest, ClipsToTheRectangleUnlessNoClip) {
    const RECT r{10, 10, 40, 30};
    const QImage clipped = Text(u"A much longer text", r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    const CInk ink = InkIn(clipped, 0, 0, 300, 40);
    // The right edge at 40 is left out, so 39 is the last column that may hold ink.
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 39);
    const CInk free = InkIn(Text(u"A much longer text", r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP),
                            0, 0, 300, 40);
    EXPECT_GT(free.right, 60);
}

TEST_F(RasterTextTest, EndEllipsisReplacesWhatDoesNotFit) {
    const RECT r{0, 0, 120, 40};
    const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    const QImage cut = Text(u"MMMMMMMMMMMMMMMMMMMMMMMM", r, format);
    const QImage dotted = Text(u"MMMMMMMMMMMMMMMMMMMMMMMM", r, format | DT_END_ELLIPSIS);
    const CInk cutInk = InkIn(cut, 0, 0, 300, 40);
    const CInk dotInk = InkIn(dotted, 0, 0, 300, 40);
    EXPECT_EQ(cutInk.right, 119); // plain clipping runs to the edge
    // The ellipsis: the last ink before the edge is dots, low on the line, no full-height letter.
    const CInk tail = InkIn(dotted, dotInk.right - 3, 0, dotInk.right + 1, 40);
    // The tail is the last four columns up to the final ink. An "M" there would reach about as
    // high as the first letters, so a top more than five rows lower can only come from the dots.
    EXPECT_GT(tail.top, dotInk.top + 5);
    EXPECT_LE(dotInk.right, 119);
    // Text that fits is left alone.
    const QImage fits = Text(u"MM", r, format | DT_END_ELLIPSIS);
    const QImage plain = Text(u"MM", r, format);
    EXPECT_EQ(fits, plain);
}

TEST_F(RasterTextTest, PrefixUnderlinesUnlessNoPrefix) {
    const RECT r{0, 0, 300, 40};
    const QImage prefixed = Text(u"&&", r, DT_LEFT | DT_SINGLELINE);
    const QImage literal = Text(u"&", r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(prefixed, literal); // "&&" shows one "&"
    const QImage marked = Text(u"&x", r, DT_LEFT | DT_SINGLELINE);
    const QImage bare = Text(u"x", r, DT_LEFT | DT_SINGLELINE);
    // The "&" itself is not shown, and "x" has no part below the baseline, so lower ink in the
    // marked text must be the underline.
    EXPECT_GT(InkIn(marked, 0, 0, 300, 40).bottom, InkIn(bare, 0, 0, 300, 40).bottom); // the underline
}

TEST_F(RasterTextTest, OpaqueModeFillsTheBackground) {
    const RECT r{0, 0, 300, 40};
    const QImage opaque = Text(u"ab", r, DT_LEFT | DT_SINGLELINE, OPAQUE);
    EXPECT_EQ(PixelAt(opaque, 0, 0), kBlue);
    // Only the box behind the text is filled, not the whole rectangle, so its far end stays clear.
    EXPECT_EQ(PixelAt(opaque, 299, 0), kTransparent);
    EXPECT_EQ(PixelAt(Text(u"ab", r, DT_LEFT | DT_SINGLELINE), 0, 0), kTransparent);
    // This is the height from the transparent drawing just above, the latest Text call; the text
    // and font are the same as in the opaque one.
    EXPECT_GT(height, 14);
    EXPECT_LT(height, 24);
}

TEST_F(RasterTextTest, TextExtentMatchesWhatIsDrawn) {
    const RECT r{0, 0, 300, 40};
    const CInk ink = InkIn(Text(u"Extent", r, DT_LEFT | DT_SINGLELINE), 0, 0, 300, 40);
    // Text has already closed its DC, so the image can be replaced here without a reset.
    image = CreateRasterImage(300, 40);
    dc = std::make_unique<CRasterDC>(&image);
    LOGFONTW lf{};
    lf.lfHeight = -16;
    const char16_t face[] = u"DejaVu Sans";
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc.get(), font);
    const SIZE size = dc->TextExtent(u"Extent");
    EXPECT_EQ(size.cy, height);
    // ink.right is the last inked column counted from 0, so adding 1 turns it into a width. The
    // tolerance covers blank space at the sides of the glyphs.
    EXPECT_NEAR(size.cx, ink.right + 1, 2);
    SelectObject(dc.get(), old);
    DeleteObject(font);
}

TEST_F(RasterTextTest, MultiLineTextStacksLines) {
    const RECT r{0, 0, 300, 40};
    Text(u"one", r, DT_LEFT);
    // Saved now because the next Text call overwrites height.
    const int single = height;
    const CInk two = InkIn(Text(u"one\r\ntwo", r, DT_LEFT), 0, 0, 300, 40);
    // Without DT_SINGLELINE the pair "\r\n" counts as one line break, giving two lines and not
    // three.
    EXPECT_EQ(height, 2 * single);
    EXPECT_GT(two.bottom, single);
}

TEST_F(RasterDCTest, PainterDCKeepsThePaintersClipAndState) {
    image = CreateRasterImage(40, 40);
    QPainter painter(&image);
    painter.setClipRect(QRect(0, 0, 20, 40));
    painter.setRenderHint(QPainter::Antialiasing, true);
    {
        // The block ends this DC while the painter is still active. Only then can the check below
        // tell whether the painter got its own render hint back.
        CRasterDC inner(painter);
        HRGN region = CreateRectRgn(10, 0, 40, 40);
        SelectClipRgn(&inner, region);
        DeleteObject(region);
        HBRUSH b = CreateSolidBrush(kRed);
        RECT all{0, 0, 40, 40};
        FillRect(&inner, &all, b);
        DeleteObject(b);
    }
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    painter.end();
    const CInk ink = InkIn(image, 0, 0, 40, 40);
    // The painter allows columns 0 to 19 and the region 10 to 39, so only 10 to 19 can be painted.
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.right, 19); // both clips apply
}

namespace {
// A widget that paints through a DC over its paint event's painter.
class CDcWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Declared after the painter, so it is destroyed first and never outlives the painter it
        // draws through.
        CRasterDC dc(painter);
        HBRUSH face = CreateSolidBrush(0x00FF00);
        const RECT all{0, 0, width(), height()};
        FillRect(&dc, &all, face);
        DeleteObject(face);
        // Two pixels wide and wholly inside the box: the frame takes columns 0 and 1, and the
        // green face shows from column 2.
        HPEN pen = CreatePen(PS_INSIDEFRAME, 2, 0x0000FF);
        HGDIOBJ oldPen = SelectObject(&dc, pen);
        HGDIOBJ oldBrush = SelectObject(&dc, GetStockObject(NULL_BRUSH));
        Rectangle(&dc, 0, 0, width(), height());
        SelectObject(&dc, oldPen);
        SelectObject(&dc, oldBrush);
        DeleteObject(pen);
    }
};
} // namespace

TEST_F(RasterDCTest, PaintsAWidgetFromItsPaintEvent) {
    CDcWidget widget;
    widget.resize(30, 20);
    // grab renders the widget into a pixmap by way of paintEvent, without showing it on screen.
    // The local image hides the fixture's member of that name.
    const QImage image = widget.grab().toImage();
    // At a device pixel ratio other than 1 the grabbed image would have another size, and the
    // pixel positions below would no longer fit.
    ASSERT_EQ(image.width(), 30);
    EXPECT_EQ(PixelAt(image, 15, 10), 0x00FF00u);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x0000FFu);
    EXPECT_EQ(PixelAt(image, 1, 10), 0x0000FFu);
    EXPECT_EQ(PixelAt(image, 2, 10), 0x00FF00u);
    EXPECT_EQ(PixelAt(image, 29, 19), 0x0000FFu);
}

namespace {
// One scene of a batch: a card clipped to a rounded rectangle with a figure, a wide line and
// two texts, one on the card, one reaching the cut corner where nothing of the batch is.
struct CBatchScene {
    // The defaults form the plain scene. The variations in the test each change one field, so a
    // wrong repaint points to the argument that was missed.
    COLORREF pen = kBlue;
    int ellipseRight = 60;
    const char16_t* text = u"Batch";
    const char16_t* cornerText = u"";
    int dpi = 96;
};

// Paints one whole scene and leaves the DC without a clip and with its former objects selected, so
// it can be called again on the same DC. The clip is set before the batch begins and removed after
// it ends.
void PaintScene(HDC dc, const CBatchScene& scene) {
    HRGN region = CreateRoundRectRgn(0, 0, 80, 60, 40, 40);
    SelectClipRgn(dc, region);
    DeleteObject(region);
    BeginPaintBatch(dc);
    HBRUSH card = CreateSolidBrush(0x203040);
    const RECT all{0, 0, 80, 60};
    FillRect(dc, &all, card);
    // The brush is deleted while the batch is still open. A held fill must therefore have taken
    // what it needs from the brush when FillRect was called.
    DeleteObject(card);
    HPEN pen = CreatePen(PS_SOLID, 3, scene.pen);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Ellipse(dc, 10, 10, scene.ellipseRight, 40);
    MoveToEx(dc, 5, 50, nullptr);
    LineTo(dc, 70, 45);
    LOGFONTW lf{};
    lf.lfHeight = -12;
    lstrcpynW(lf.lfFaceName, u"DejaVu Sans", LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0xFFFFFF);
    RECT line{10, 18, 70, 34};
    DrawTextW(dc, scene.text, -1, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Starts outside the image and, with DT_NOCLIP, is not cut to this rectangle, so the text can
    // reach the blended edge of the rounded corner.
    RECT corner{-4, -4, 30, 12};
    DrawTextW(dc, scene.cornerText, -1, &corner, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
    // Ends the batch while the pen, brush and font are still selected and alive; they are put back
    // and deleted only afterwards.
    EndPaintBatch(dc);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(font);
    DeleteObject(pen);
    DeleteObject(brush);
    SelectClipRgn(dc, nullptr);
}

// The scene painted through a caller's painter, where nothing is batched.
QImage Unbatched(const CBatchScene& scene, QRgb background) {
    QImage image = CreateRasterImage(100, 80, scene.dpi);
    image.fill(background);
    QPainter painter(&image);
    {
        // The inner block closes the DC before painter.end, and the painter ends before the image
        // is returned for comparison.
        CRasterDC dc(painter, scene.dpi);
        PaintScene(&dc, scene);
    }
    painter.end();
    return image;
}
} // namespace

// A batch seen before is put back from kept pixels; every change of a call's argument or
// of the selected objects paints anew, and every repaint equals painting without batches.
TEST(RasterBatchTest, RepaintsEqualUnbatchedPaintingWhateverChanged) {
    EnsureGuiApplication();
    const CBatchScene plain;
    CBatchScene otherPen;
    otherPen.pen = 0x00FF00;
    CBatchScene wider;
    wider.ellipseRight = 61;
    CBatchScene otherText;
    otherText.text = u"Batcj";
    CBatchScene corner;
    corner.cornerText = u"Corner text"; // blends with pixels outside the card: never kept
    // Equal scenes in a row give kept pixels a chance to be used, while a change between them must
    // paint anew. Going back to the plain scene after another one checks that the pixels in
    // between are not taken for it.
    const CBatchScene* order[] = {&plain,     &plain,  &plain,  &otherPen,  &otherPen,
                                  &plain,     &wider,  &wider,  &otherText, &otherText,
                                  &otherText, &corner, &corner, &corner,    &plain};
    for (const int dpi : {96, 144}) {
        QImage image = CreateRasterImage(100, 80, dpi);
        CRasterDC dc(&image, dpi);
        int step = 0;
        for (const CBatchScene* s : order) {
            CBatchScene scene = *s;
            scene.dpi = dpi;
            // The same scene meets clear pixels on even steps and opaque ones on odd steps. Kept
            // pixels that had taken in the old background would then differ from the unbatched
            // picture.
            const QRgb background = (step % 2) ? 0xFF112233 : 0x00000000;
            image.fill(background);
            // Every third paint goes into an image shared with a copy, so that kept pixels
            // are drawn rather than copied in.
            QImage copy;
            // QImage copies share their pixels until one is written to. The copy is declared
            // outside this block so that the sharing lasts until PaintScene runs.
            if (step % 3 == 2) {
                copy = image;
            }
            PaintScene(&dc, scene);
            EXPECT_EQ(image, Unbatched(scene, background)) << "dpi " << dpi << ", step " << step;
            ++step;
        }
    }
    // These show that each change is visible in the picture. If the images were equal, the loop
    // would pass even when a stale paint was put back.
    EXPECT_NE(Unbatched(plain, 0), Unbatched(otherPen, 0));
    EXPECT_NE(Unbatched(plain, 0), Unbatched(wider, 0));
    EXPECT_NE(Unbatched(plain, 0), Unbatched(otherText, 0));
}

// Held calls are painted by the time the batch ends, and answers come at once.
TEST(RasterBatchTest, HeldCallsArePaintedWhenTheBatchEnds) {
    EnsureGuiApplication();
    QImage image = CreateRasterImage(40, 40);
    CRasterDC dc(&image);
    // Batches nest: two begins need two ends, and only the outer end has to paint what was held.
    BeginPaintBatch(&dc);
    BeginPaintBatch(&dc);
    HBRUSH red = CreateSolidBrush(kRed);
    const RECT r{0, 0, 10, 10};
    FillRect(&dc, &r, red);
    RECT line{0, 10, 40, 30};
    // The caller needs the text height at once, so it is returned although the drawing itself is
    // held.
    EXPECT_GT(DrawTextW(&dc, u"x", -1, &line, DT_LEFT | DT_SINGLELINE), 0);
    EndPaintBatch(&dc);
    EXPECT_EQ(PixelAt(image, 5, 5), kTransparent); // the inner end paints nothing yet
    EndPaintBatch(&dc);
    EXPECT_EQ(PixelAt(image, 5, 5), kRed);
    DeleteObject(red);
}

namespace {
// Pieces of a batch that a repaint in another colour paints from what it found before: the
// pixels of figures, lines and fills by their geometry, the glyphs of a line of text by its
// font and text. Each draws in the accent where a setting's colour would go.
struct CFigureCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // accent as an argument.
    void (*draw)(HDC dc, COLORREF accent);
};

// Runs draw with a new pen and the given brush, then restores the old objects and deletes the pen.
// The brush stays the caller's, which may pass a stock object or use one brush for several
// figures.
void WithPen(HDC dc, int style, int width, COLORREF color, HGDIOBJ brush, void (*draw)(HDC)) {
    HPEN pen = CreatePen(style, width, color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    draw(dc);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
}

void FillSolidRect(HDC dc, RECT r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// Makes and deletes a font on each call, so a repaint of the same text comes with a newly created
// font of the same description.
void Text(HDC dc, const char16_t* text, int height, COLORREF color, RECT rect, UINT format) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lstrcpynW(lf.lfFaceName, u"DejaVu Sans", LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    DrawTextW(dc, text, -1, &rect, format);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

const CFigureCase kFigureCases[] = {
    {"lines of every width",
     [](HDC dc, COLORREF accent) {
         FillSolidRect(dc, {0, 0, 100, 80}, 0x203040);
         for (const int width : {1, 2, 3, 5}) {
             HPEN pen = CreatePen(PS_SOLID, width, accent);
             HGDIOBJ old = SelectObject(dc, pen);
             // Widths 1, 2, 3 and 5 put the level lines at rows 17, 26, 35 and 53, far enough
             // apart not to touch each other.
             const int y = 8 + width * 9;
             MoveToEx(dc, -6, y, nullptr);
             LineTo(dc, 70, y); // from outside the image
             MoveToEx(dc, 10 + width * 12, 2, nullptr);
             LineTo(dc, 30 + width * 12, 90); // steep, to below the image
             MoveToEx(dc, 95, 5, nullptr);
             LineTo(dc, 60 + width, 75); // leftwards
             SelectObject(dc, old);
             DeleteObject(pen);
         }
     }},
    {"figures beyond the image, rings and no outline",
     [](HDC dc, COLORREF accent) {
         FillSolidRect(dc, {0, 0, 100, 80}, 0x203040);
         HBRUSH brush = CreateSolidBrush(accent);
         // The box begins left of and above the image, while the round rectangle after it runs
         // past the right and bottom edges. Both need their pixels cut to the image.
         WithPen(dc, PS_SOLID, 3, 0x00FF00, brush, [](HDC d) { Ellipse(d, -30, -20, 50, 41); });
         WithPen(dc, PS_INSIDEFRAME, 4, accent == 0 ? 1 : accent, GetStockObject(NULL_BRUSH),
                 [](HDC d) { RoundRect(d, 40, 30, 130, 95, 33, 17); });
         WithPen(dc, PS_NULL, 1, 0, brush, [](HDC d) { Ellipse(d, 55, 5, 96, 28); });
         WithPen(dc, PS_SOLID, 1, 0xFFFFFF, brush, [](HDC d) { RoundRect(d, 8, 50, 37, 77, 9, 9); });
         DeleteObject(brush);
     }},
    {"many pieces on one row",
     [](HDC dc, COLORREF accent) {
         FillSolidRect(dc, {0, 0, 100, 80}, 0x203040);
         // Gives 49 strips, each one column wide with a gap of one. Those at multiples of 3, such
         // as 3, 9 and 15, keep a fixed colour while the others follow the accent, so a repaint
         // changes only part of the row.
         for (int x = 1; x < 99; x += 2) {
             FillSolidRect(dc, {x, 20, x + 1, 24}, x % 3 ? accent : 0x00FFFF);
         }
         // Covers the lower half of the strips in columns 30 to 59, so the result also depends on
         // the pieces being painted in call order.
         FillSolidRect(dc, {30, 22, 60, 40}, 0xFFFFFF);
     }},
    {"text at two sizes in two colours, across the clip's edge too",
     [](HDC dc, COLORREF accent) {
         FillSolidRect(dc, {0, 0, 100, 80}, 0x203040);
         Text(dc, u"Glyph", -12, 0xFFFFFF, {0, 8, 100, 28}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
         // The same word as above in another size and colour: its glyphs must not be taken from
         // the smaller text.
         Text(dc, u"Glyph", -20, accent, {0, 26, 100, 56}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
         FillSolidRect(dc, {70, 58, 96, 70}, accent);
         // This rectangle overlaps the accent fill just painted and runs beyond both the clip and
         // the image, so white glyphs may have to blend with a background that changes between
         // paints.
         Text(dc, u"Glyph", -12, 0xFFFFFF, {52, 56, 130, 76}, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
     }},
};

// The case painted as one batch, under the card's rounded clip or none; after the batch,
// a strip crosses the clip's edge and another the whole image once the clip is gone, both
// painted at once through the painter.
void PaintFigureCase(HDC dc, const CFigureCase& c, COLORREF accent, bool clipped) {
    if (clipped) {
        HRGN region = CreateRoundRectRgn(0, 0, 90, 70, 40, 30);
        SelectClipRgn(dc, region);
        DeleteObject(region);
    }
    BeginPaintBatch(dc);
    c.draw(dc, accent);
    EndPaintBatch(dc);
    FillSolidRect(dc, {80, 0, 100, 6}, 0x0000FF);
    // Also leaves the DC unclipped for the next step, which paints through the same DC.
    SelectClipRgn(dc, nullptr);
    FillSolidRect(dc, {0, 76, 100, 78}, 0xFF00FF);
}
} // namespace

// Repaints where only a colour changes take the pixels of each figure and the glyphs of each
// line from the paints before; every one equals the same picture painted without a batch,
// at both resolutions, on two sizes of image, clipped or not, over any background.
TEST(RasterBatchTest, RepaintsInOtherColoursEqualUnbatchedPainting) {
    EnsureGuiApplication();
    // The first colour comes three times, gives way to another, returns, and is followed by one
    // not used before. This covers unchanged repaints, a changed colour, a return to an earlier
    // one and a late new one.
    const COLORREF accents[] = {0x3366CC, 0x3366CC, 0x3366CC, 0x00A0FF, 0x3366CC, 0x010203};
    for (const CFigureCase& c : kFigureCases) {
        for (const int dpi : {96, 144}) {
            // The figures are laid out for 100 by 80, so on the smaller image more of them cross
            // the right and bottom edges.
            for (const QSize logical : {QSize(100, 80), QSize(90, 72)}) {
                for (const bool clipped : {true, false}) {
                    // One image and one DC serve all six steps, so later paints can draw on
                    // earlier ones. Each combination of case, resolution, size and clip starts
                    // with a new pair, which makes 192 comparisons in all.
                    QImage image = CreateRasterImage(logical.width(), logical.height(), dpi);
                    CRasterDC dc(&image, dpi);
                    int step = 0;
                    for (const COLORREF accent : accents) {
                        const QRgb background = (step % 2) ? 0xFF112233 : 0x00000000;
                        image.fill(background);
                        PaintFigureCase(&dc, c, accent, clipped);
                        QImage expected = CreateRasterImage(logical.width(), logical.height(), dpi);
                        expected.fill(background);
                        {
                            // The block destroys the DC and then the painter, so expected is
                            // complete before it is compared.
                            QPainter painter(&expected);
                            CRasterDC unbatched(painter, dpi);
                            PaintFigureCase(&unbatched, c, accent, clipped);
                        }
                        // Stops at the first difference, and the message names the combination and
                        // step that produced it.
                        ASSERT_EQ(image, expected)
                            << c.name << ", " << dpi << " dpi, " << logical.width() << " wide, "
                            << (clipped ? "clipped" : "not clipped") << ", step " << step;
                        ++step;
                    }
                }
            }
        }
    }
}
