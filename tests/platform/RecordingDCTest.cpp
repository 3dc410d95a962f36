/*
 * Checks a device context that records drawing calls instead of painting them, driven through the
 * GDI-style functions that act on it. The tests select objects, draw, and then read either the
 * state in force through State() or the logged calls, each of which keeps the state it was made
 * under. They also pin down ownership: a pen, brush or font can be deleted only when no DC state,
 * current or saved, holds it. What was selected is therefore swapped for a stock object, restored
 * away or released with its DC before it is deleted.
 */
#include "DeviceContextRecording.h"

#include <gtest/gtest.h>

namespace {
// Copies the face without its terminator, which the zeroed struct already supplies. Nothing bounds
// the loop, so the face must be shorter than LF_FACESIZE characters.
LOGFONTW Font(LONG height, const char16_t* face) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    for (int i = 0; face[i]; ++i) {
        lf.lfFaceName[i] = face[i];
    }
    return lf;
}

// Takes a reference so that the temporary returned by Font() can be passed on by address. The
// caller owns the font and has to delete it.
HFONT FontOf(const LOGFONTW& lf) {
    return CreateFontIndirectW(&lf);
}
} // namespace

TEST(RecordingDCTest, StartsWithGdiDefaults) {
    // A resolution other than the default 96 shows that the argument reaches both axes.
    CRecordingDC dc(120);
    EXPECT_EQ(dc.State().pen, GetStockObject(BLACK_PEN));
    EXPECT_EQ(dc.State().brush, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(dc.State().font, GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetBkMode(&dc), OPAQUE);
    EXPECT_EQ(GetTextColor(&dc), 0x000000u);
    EXPECT_EQ(GetDeviceCaps(&dc, LOGPIXELSY), 120);
    EXPECT_EQ(GetDeviceCaps(&dc, LOGPIXELSX), 120);
    EXPECT_EQ(CRecordingDC().Dpi(), 96);
}

TEST(RecordingDCTest, SelectObjectAnswersThePreviousOfTheSameKind) {
    CRecordingDC dc;
    HPEN pen = CreatePen(PS_INSIDEFRAME, 3, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    EXPECT_EQ(SelectObject(&dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(&dc, brush), GetStockObject(WHITE_BRUSH));
    // Hands back the test's own pen and, by putting a stock pen in its place, releases it for the
    // deletion below.
    EXPECT_EQ(SelectObject(&dc, GetStockObject(NULL_PEN)), pen);
    // A null object is refused and leaves the selections alone, as the brush on the next line
    // shows.
    EXPECT_EQ(SelectObject(&dc, nullptr), nullptr);
    EXPECT_EQ(dc.State().brush, brush);
    SelectObject(&dc, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(RecordingDCTest, SelectedObjectsCannotBeDeletedUntilReleased) {
    // Held by pointer so that the test can destroy the DC while the brush is still selected.
    auto dc = std::make_unique<CRecordingDC>();
    HBRUSH brush = CreateSolidBrush(0x123456);
    HFONT font = FontOf(Font(-13, u"Poppins"));
    SelectObject(dc.get(), brush);
    // From here the brush is held twice, by the current state and by the saved one; the font
    // selected next is held by the current state alone.
    SaveDC(dc.get());
    SelectObject(dc.get(), font);
    SelectObject(dc.get(), GetStockObject(WHITE_BRUSH)); // the saved state still holds the brush
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(font));
    RestoreDC(dc.get(), -1); // brush back in, font out
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(font));
    dc.reset(); // a DC that goes releases what it held
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(GetStockObject(NULL_BRUSH))); // harmless, and it stays usable
    EXPECT_EQ(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))->style, BS_NULL);
    EXPECT_FALSE(DeleteObject(nullptr));
}

TEST(RecordingDCTest, RestoreDCPutsBackEverySelectionAndTheClip) {
    CRecordingDC dc;
    HPEN pen = CreatePen(PS_SOLID, 2, 0x0000FF);
    HBRUSH brush = CreateSolidBrush(0x00FF00);
    HFONT font = FontOf(Font(-20, u"DejaVu Sans"));
    HRGN region = CreateRoundRectRgn(0, 0, 100, 50, 10, 10);
    SetTextColor(&dc, 0x111111);
    SetBkMode(&dc, OPAQUE);
    MoveToEx(&dc, 7, 8, nullptr);
    // Has to be a copy, since the calls below change the state that State() refers to.
    const CDcState before = dc.State();

    EXPECT_EQ(SaveDC(&dc), 1);
    SelectObject(&dc, pen);
    SelectObject(&dc, brush);
    SelectObject(&dc, font);
    // Rounded corners make the region complex; a plain rectangle would answer SIMPLEREGION.
    EXPECT_EQ(SelectClipRgn(&dc, region), COMPLEXREGION);
    SetTextColor(&dc, 0x222222);
    SetBkMode(&dc, TRANSPARENT);
    MoveToEx(&dc, 1, 2, nullptr);
    EXPECT_EQ(SaveDC(&dc), 2);
    // A null region removes the clip altogether instead of clipping everything away.
    SelectClipRgn(&dc, nullptr);
    EXPECT_FALSE(dc.State().clipped);

    EXPECT_TRUE(RestoreDC(&dc, 1)); // drops level 2 as well
    EXPECT_EQ(dc.SaveLevel(), 0);
    const CDcState& after = dc.State();
    EXPECT_EQ(after.pen, before.pen);
    EXPECT_EQ(after.brush, before.brush);
    EXPECT_EQ(after.font, before.font);
    EXPECT_EQ(after.textColor, 0x111111u);
    EXPECT_EQ(after.bkMode, OPAQUE);
    EXPECT_FALSE(after.clipped);
    EXPECT_EQ(after.position.x, 7);
    EXPECT_EQ(after.position.y, 8);
    // These deletions also show that the discarded level 2, which had pen, brush and font
    // selected, let go of them.
    for (HGDIOBJ o : {HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(font), HGDIOBJ(region)}) {
        EXPECT_TRUE(DeleteObject(o));
    }
}

TEST(RecordingDCTest, RestoreDCRejectsLevelsThatWereNotSaved) {
    CRecordingDC dc;
    EXPECT_FALSE(RestoreDC(&dc, -1));
    EXPECT_FALSE(RestoreDC(&dc, 1));
    SaveDC(&dc);
    SaveDC(&dc);
    // With two levels saved, 1 and 2 or -1 and -2 are valid. The refusals for 0, 3 and -3 leave
    // the stack as it was, so -2 can still drop both levels.
    EXPECT_FALSE(RestoreDC(&dc, 0));
    EXPECT_FALSE(RestoreDC(&dc, 3));
    EXPECT_FALSE(RestoreDC(&dc, -3));
    EXPECT_TRUE(RestoreDC(&dc, -2));
    EXPECT_EQ(dc.SaveLevel(), 0);
}

TEST(RecordingDCTest, ClipIsACopyOfTheRegion) {
    CRecordingDC dc;
    HRGN region = CreateRoundRectRgn(10, 20, 110, 70, 30, 40);
    SelectClipRgn(&dc, region);
    DeleteObject(region); // the DC keeps its own copy
    HBRUSH brush = CreateSolidBrush(0x0A0B0C);
    RECT r{0, 0, 5, 5};
    FillRect(&dc, &r, brush);
    const CDcCall fill = dc.Calls(CDcOp::FillRect).at(0);
    ASSERT_TRUE(fill.clipped);
    EXPECT_EQ(fill.clip.rect.left, 10);
    EXPECT_EQ(fill.clip.rect.bottom, 70);
    EXPECT_EQ(fill.clip.ellipseWidth, 30);
    EXPECT_EQ(fill.clip.ellipseHeight, 40);
    // A region given through SelectObject clips too.
    HRGN plain = CreateRectRgn(0, 0, 4, 4);
    // For a region the returned handle is really a region code, hence the casts to numbers.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(SelectObject(&dc, plain)), static_cast<UINT_PTR>(SIMPLEREGION));
    EXPECT_EQ(dc.State().clip.rect.right, 4);
    DeleteObject(plain);
    DeleteObject(brush);
}

TEST(RecordingDCTest, CallsKeepTheirArgumentsAndTheStateInForce) {
    CRecordingDC dc;
    HPEN pen = CreatePen(PS_INSIDEFRAME, 4, 0x00AA00);
    HBRUSH selected = CreateSolidBrush(0x0000AA);
    HBRUSH passed = CreateSolidBrush(0xAA0000);
    HFONT font = FontOf(Font(-14, u"Poppins"));
    SelectObject(&dc, pen);
    SelectObject(&dc, selected);
    SelectObject(&dc, font);
    SetTextColor(&dc, 0x123456);
    SetBkMode(&dc, TRANSPARENT);

    RECT fill{1, 2, 3, 4};
    FillRect(&dc, &fill, passed);
    RoundRect(&dc, 50, 60, 10, 20, 8, 6); // recorded as passed, corners in any order
    MoveToEx(&dc, 5, 6, nullptr);
    LineTo(&dc, 9, 6);
    RECT text{0, 0, 100, 20};
    // The count of 3 cuts the text to "A&B", and DT_NOPREFIX keeps the ampersand literal.
    DrawTextW(&dc, u"A&B and more", 3, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

    const std::vector<CDcCall> drawn = dc.Drawings();
    // Five calls followed the setup, but MoveToEx is not a drawing; it only supplies the starting
    // point of the line.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].op, CDcOp::FillRect);
    EXPECT_EQ(drawn[0].brush.color, 0xAA0000u); // the brush passed, not the selected one
    EXPECT_EQ(drawn[0].rect.right, 3);
    EXPECT_EQ(drawn[1].op, CDcOp::RoundRect);
    EXPECT_EQ(drawn[1].rect.left, 50);
    EXPECT_EQ(drawn[1].corner.cx, 8);
    EXPECT_EQ(drawn[1].corner.cy, 6);
    EXPECT_EQ(drawn[1].pen.style, PS_INSIDEFRAME);
    EXPECT_EQ(drawn[1].pen.width, 4);
    EXPECT_EQ(drawn[1].pen.color, 0x00AA00u);
    EXPECT_EQ(drawn[1].brush.color, 0x0000AAu);
    EXPECT_EQ(drawn[2].op, CDcOp::LineTo);
    EXPECT_EQ(drawn[2].from.x, 5);
    EXPECT_EQ(drawn[2].to.x, 9);
    EXPECT_EQ(drawn[3].op, CDcOp::DrawText);
    EXPECT_EQ(drawn[3].text, CString(u"A&B"));
    // DT_NOPREFIX 0x800 + DT_SINGLELINE 0x20 + DT_VCENTER 0x4 + DT_CENTER 0x1.
    EXPECT_EQ(drawn[3].format, 0x825u);
    EXPECT_EQ(drawn[3].font.lfHeight, -14);
    EXPECT_EQ(CString(drawn[3].font.lfFaceName), CString(u"Poppins"));
    EXPECT_EQ(drawn[3].textColor, 0x123456u);
    EXPECT_EQ(drawn[3].bkMode, TRANSPARENT);

    SelectObject(&dc, GetStockObject(BLACK_PEN));
    SelectObject(&dc, GetStockObject(WHITE_BRUSH));
    SelectObject(&dc, GetStockObject(SYSTEM_FONT));
    for (HGDIOBJ o : {HGDIOBJ(pen), HGDIOBJ(selected), HGDIOBJ(passed), HGDIOBJ(font)}) {
        EXPECT_TRUE(DeleteObject(o));
    }
}

TEST(RecordingDCTest, ObjectsAreBuiltFromTheirArguments) {
    LOGFONTW lf = Font(-13, u"");
    for (int i = 0; i < LF_FACESIZE; ++i) {
        lf.lfFaceName[i] = u'x'; // no terminator
    }
    HFONT font = CreateFontIndirectW(&lf);
    // The last place goes to a terminator, so one character of the full array is lost.
    EXPECT_EQ(CString(font->logFont.lfFaceName).GetLength(), LF_FACESIZE - 1);
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
    LOGFONTW back{};
    EXPECT_EQ(GetObjectW(font, sizeof back, &back), static_cast<int>(sizeof back));
    EXPECT_EQ(back.lfHeight, -13);
    // A buffer too small for the whole LOGFONTW gets nothing, not a truncated copy.
    EXPECT_EQ(GetObjectW(font, 10, &back), 0);
    EXPECT_EQ(CreatePen(42, 1, 0), nullptr); // a style the layer does not draw
    HPEN pen = CreatePen(PS_SOLID, 2, 0xFF123456);
    // The top byte is dropped: 0xFF123456 becomes 0x123456.
    EXPECT_EQ(pen->color, 0x123456u);
    // Corners given in reverse are sorted, so left is 0 and right is 10, and the ellipse width of
    // -4 becomes 4.
    HRGN region = CreateRoundRectRgn(10, 10, 0, 0, -4, 4);
    EXPECT_EQ(region->shape.rect.left, 0);
    EXPECT_EQ(region->shape.rect.right, 10);
    EXPECT_EQ(region->shape.ellipseWidth, 4);
    // Left equals right, so the region is empty in spite of its height of 6.
    HRGN empty = CreateRectRgn(3, 3, 3, 9);
    CRecordingDC dc;
    EXPECT_EQ(SelectClipRgn(&dc, empty), NULLREGION);
    for (HGDIOBJ o : {HGDIOBJ(font), HGDIOBJ(pen), HGDIOBJ(region), HGDIOBJ(empty)}) {
        EXPECT_TRUE(DeleteObject(o));
    }
}

TEST(RecordingDCTest, DeleteObjectFreesWhatWasCreated) {
    // Requested before counting, so that a stock brush made on first use cannot disturb the
    // difference measured below.
    GetStockObject(NULL_BRUSH);
    const long before = GdiObjectsAlive();
    HBRUSH brush = CreateSolidBrush(1);
    HRGN region = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(GdiObjectsAlive(), before + 2);
    DeleteObject(brush);
    DeleteObject(region);
    DeleteObject(GetStockObject(NULL_BRUSH));
    EXPECT_EQ(GdiObjectsAlive(), before);
}

TEST(RecordingDCTest, NullDeviceContextIsRefused) {
    RECT r{0, 0, 1, 1};
    EXPECT_EQ(SaveDC(nullptr), 0);
    EXPECT_EQ(FillRect(nullptr, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 0);
    EXPECT_EQ(DrawTextW(nullptr, u"x", -1, &r, 0), 0);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 0);
    // Zero would be a valid colour, black, so this failure needs a value of its own.
    EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
}
