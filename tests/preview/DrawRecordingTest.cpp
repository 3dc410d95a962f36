// The preview's calls, recorded: geometry, colours, fonts and the state in force.

#include "DeviceContextRecording.h"
#include "KyvaneExtension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// COLORREF keeps blue in its high colour byte and red in the low one, so these strings read blue,
// green, red: FFF000 is blue FF, green F0, red 00. The mask drops the top byte, which would
// otherwise lengthen the text.
std::string Hex(COLORREF c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", c & 0xFFFFFF);
    return buf;
}

std::string Box(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A null pen shows no width or colour, since neither reaches the picture. PS_INSIDEFRAME is told
// apart; any other style that isn't null reads as solid.
std::string PenBrush(const CDcCall& c) {
    std::string pen = c.pen.style == PS_NULL ? "null"
                                             : (c.pen.style == PS_INSIDEFRAME ? "inside/" : "solid/") +
                                                   std::to_string(c.pen.width) + "/" + Hex(c.pen.color);
    return " pen=" + pen + " brush=" + (c.brush.style == BS_NULL ? "null" : Hex(c.brush.color));
}

// One line per painting call, enough to tell every argument and colour apart.
std::string Signature(const CDcCall& c) {
    switch (c.op) {
    case CDcOp::FillRect:
        return "FillRect " + Box(c.rect) + " " + Hex(c.brush.color);
    case CDcOp::Ellipse:
        return "Ellipse " + Box(c.rect) + PenBrush(c);
    case CDcOp::RoundRect:
        return "RoundRect " + Box(c.rect) + " " + std::to_string(c.corner.cx) + "x" +
               std::to_string(c.corner.cy) + PenBrush(c);
    case CDcOp::LineTo:
        return "Line " + std::to_string(c.from.x) + "," + std::to_string(c.from.y) + "-" +
               std::to_string(c.to.x) + "," + std::to_string(c.to.y) + " pen=" + std::to_string(c.pen.width) +
               "/" + Hex(c.pen.color);
    // The format is written in hexadecimal so that its flags can be read off: 8825 is
    // DT_END_ELLIPSIS, DT_NOPREFIX, DT_SINGLELINE, DT_VCENTER and DT_CENTER, while 824 and 826
    // differ in left and right alignment.
    case CDcOp::DrawText: {
        char fmt[16];
        std::snprintf(fmt, sizeof fmt, "%X", c.format);
        return "Text '" + c.text.ToUtf8() + "' " + Box(c.rect) + " fmt=" + fmt +
               " font=" + std::to_string(c.font.lfHeight) + "/" + std::to_string(c.font.lfWeight) +
               " color=" + Hex(c.textColor);
    }
    default:
        // An operation without a case still yields an entry, so an unexpected drawing breaks the
        // comparison instead of passing unseen.
        return "?";
    }
}

std::vector<std::string> Signatures(const CRecordingDC& dc) {
    std::vector<std::string> out;
    for (const CDcCall& c : dc.Drawings()) {
        out.push_back(Signature(c));
    }
    return out;
}

// The object keeps changed settings across the Draw calls of one test. GoogleTest builds a new
// fixture for each test, so they don't carry over to the next.
class DrawRecordingTest : public ::testing::Test {
protected:
    // Each call records into a new device context, so `last` is replaced, not extended. It is a
    // copy because the recorder ends with this function.
    std::vector<std::string> Draw(RECT rect, int dpi = 96) {
        CRecordingDC dc(dpi);
        object.Draw(&dc, &rect);
        last = dc.Calls();
        return Signatures(dc);
    }
    // Clears every switch before setting the listed ones, so successive cases in a loop don't add
    // up. The numbers index `visible` directly and must lie within it.
    void OnlySwitches(std::initializer_list<int> on) {
        for (int& v : object.visible) {
            v = 0;
        }
        for (int i : on) {
            object.visible[i] = 1;
        }
    }
    // Keeps the recorded order, which lets tests pick a call by position: in the default picture
    // the first RoundRect is the border and the first DrawText the brand line.
    std::vector<CDcCall> Last(CDcOp op) const {
        std::vector<CDcCall> out;
        for (const CDcCall& c : last) {
            if (c.op == op) {
                out.push_back(c);
            }
        }
        return out;
    }

    CKyvaneExtension object;
    std::vector<CDcCall> last;
};

// The whole default picture at (0, 0, 640, 440), in painting order.
const std::vector<std::string> kDefaultPicture = {
    "FillRect 0,0,640,440 0D0A0A",
    "Ellipse -149,-39,299,215 pen=null brush=1D0915",
    "Ellipse 342,270,789,525 pen=null brush=100917",
    "Ellipse -134,-26,269,202 pen=null brush=210919",
    "Ellipse 372,288,774,516 pen=null brush=12091B",
    "Ellipse -119,-13,239,189 pen=null brush=26081C",
    "Ellipse 402,306,759,507 pen=null brush=13091F",
    "Ellipse -104,0,209,176 pen=null brush=2B0820",
    "Ellipse 432,323,744,498 pen=null brush=140822",
    "Ellipse -89,14,179,162 pen=null brush=300823",
    "Ellipse 462,341,729,489 pen=null brush=150826",
    "RoundRect 0,0,640,440 60x60 pen=inside/1/413E3E brush=null",
    "Line 32,48-56,48 pen=2/FFFFFF",
    "Line 32,54-56,54 pen=2/FFFFFF",
    "Line 32,60-56,60 pen=2/FFFFFF",
    "Text '|||  Lumifrost Player' 30,30,610,78 fmt=8825 font=-13/700 color=FFFFFF",
    "RoundRect 253,90,387,224 134x134 pen=solid/2/FFF787 brush=580642",
    "FillRect 293,139,299,175 FFFCCD",
    "FillRect 305,132,311,182 FFFCCD",
    "FillRect 317,124,323,190 FFFCCD",
    "FillRect 329,139,335,175 FFFCCD",
    "FillRect 341,132,347,182 FFFCCD",
    "Text 'Crystal Horizons' 30,236,610,262 fmt=8825 font=-19/700 color=FFFFFF",
    "Text 'The Glassworks' 30,262,610,282 fmt=8825 font=-13/400 color=AAA1A1",
    "Text '0:00' 88,294,552,312 fmt=824 font=-13/400 color=FFFFFF",
    "Text '3:45' 88,294,552,312 fmt=826 font=-13/400 color=FFFFFF",
    "FillRect 130,299,510,307 FFFFFF",
    "FillRect 130,299,256,307 FFF000",
    "Ellipse 248,295,264,311 pen=null brush=FF00BD",
    "Ellipse 196,324,236,364 pen=solid/1/6B6A6A brush=1F1D1D",
    "Text '<>' 196,324,236,364 fmt=825 font=-13/400 color=FFFFFF",
    "Ellipse 248,324,288,364 pen=solid/1/6B6A6A brush=1F1D1D",
    "Text '|<' 248,324,288,364 fmt=825 font=-13/400 color=FFFFFF",
    "Ellipse 300,324,340,364 pen=solid/1/FF00BD brush=FFF000",
    "Text '>' 300,324,340,364 fmt=825 font=-13/400 color=0D0A0A",
    "Ellipse 352,324,392,364 pen=solid/1/6B6A6A brush=1F1D1D",
    "Text '>|' 352,324,392,364 fmt=825 font=-13/400 color=FFFFFF",
    "Ellipse 404,324,444,364 pen=solid/1/6B6A6A brush=1F1D1D",
    "Text 'R' 404,324,444,364 fmt=825 font=-13/400 color=FFFFFF",
    "FillRect 175,381,465,385 FFFFFF",
    "FillRect 175,381,383,385 FFF000",
};
} // namespace

TEST_F(DrawRecordingTest, DefaultObjectDrawsThePictureInOrder) {
    EXPECT_EQ(Draw({0, 0, 640, 440}), kDefaultPicture);
    // Every painting call is cut by the card's rounded clip.
    for (const CDcCall& c : last) {
        if (c.op == CDcOp::FillRect || c.op == CDcOp::Ellipse || c.op == CDcOp::RoundRect ||
            c.op == CDcOp::LineTo || c.op == CDcOp::DrawText) {
            // The clip has to be in force before the first fill, the card itself. Its region
            // reaches one pixel past the card at the right and bottom: 641 by 441 for 640 by 440.
            ASSERT_TRUE(c.clipped);
            EXPECT_EQ(Box(c.clip.rect), "0,0,641,441");
            EXPECT_EQ(c.clip.ellipseWidth, 60);
            EXPECT_EQ(c.clip.ellipseHeight, 60);
        }
    }
    // Faces come from fontName; text is never drawn opaque.
    for (const CDcCall& c : Last(CDcOp::DrawText)) {
        EXPECT_EQ(CString(c.font.lfFaceName), CString(u"Poppins"));
        EXPECT_EQ(c.bkMode, TRANSPARENT);
        EXPECT_EQ(c.font.lfWidth, 0);
        EXPECT_EQ(c.font.lfItalic, 0);
        EXPECT_EQ(c.font.lfCharSet, 0);
    }
}

// The second frame swaps only left and right, so each axis has to be put in order on its own.
TEST_F(DrawRecordingTest, ReversedRectangleDrawsTheSamePicture) {
    EXPECT_EQ(Draw({640, 440, 0, 0}), kDefaultPicture);
    EXPECT_EQ(Draw({640, 0, 0, 440}), kDefaultPicture);
}

TEST_F(DrawRecordingTest, TooSmallRectangleLeavesTheDeviceContextUntouched) {
    // One side under 12 pixels is enough to stop the drawing, however long the other is, as 11 by
    // 5000 shows. The reversed frame is 11 wide once put in order.
    for (const RECT r :
         {RECT{0, 0, 11, 440}, RECT{0, 0, 11, 5000}, RECT{11, 0, 0, 440}, RECT{0, 0, 640, 11}}) {
        Draw(r);
        EXPECT_TRUE(last.empty()) << Box(r);
    }
    Draw({0, 0, 12, 12});
    EXPECT_FALSE(last.empty());
    // Frames too large for the layout's integer arithmetic draw nothing rather than overflow.
    for (const RECT r : {RECT{-2000000000, -2000000000, 2000000000, 2000000000}, RECT{0, 0, 0x7FFFFFFF, 440},
                         RECT{0x7FFFFFF0, 0, 0x7FFFFFFF, 440}}) {
        // The first frame is 4,000,000,000 wide, more than a 32-bit int holds. The third is only
        // 15 wide, enough by the size rule above, so its position near the top of the int range is
        // what rules it out.
        Draw(r);
        EXPECT_TRUE(last.empty()) << Box(r);
    }
    // A square of 1 << 24 pixels a side around the origin is still drawn, so the limit can't be
    // tightened below that.
    Draw({-(1 << 23), -(1 << 23), 1 << 23, 1 << 23});
    EXPECT_FALSE(last.empty());
    CRecordingDC dc;
    object.Draw(&dc, nullptr);
    object.Draw(nullptr, nullptr);
    EXPECT_TRUE(dc.Calls().empty());
}

TEST_F(DrawRecordingTest, SwitchesDecideWhatIsDrawn) {
    struct Case {
        // The list doesn't own its numbers. They live as long as `cases` because the array is
        // brace-initialised in place; a Case returned from a function would be left with a
        // dangling list.
        std::initializer_list<int> on;
        std::vector<std::string> picture;
    };
    const std::string card = "FillRect 0,0,640,440 0D0A0A";
    const std::string border = "RoundRect 0,0,640,440 60x60 pen=inside/1/413E3E brush=null";
    // Card and border are drawn even with all switches off. The play button, 40 wide, runs from
    // 300 to 340 around the middle, 320. Without the times the bar grows from 380 to 464 pixels
    // and its filled part from 126 to 154, about a third in both. The knob is centred on the end
    // of the fill: 234 to 250 around 242.
    const Case cases[] = {
        {{}, {card, border}},
        // Playlist alone reserves the header band and holds the menu icon, but no brand line.
        {{1},
         {card, border, "Line 32,48-56,48 pen=2/FFFFFF", "Line 32,54-56,54 pen=2/FFFFFF",
          "Line 32,60-56,60 pen=2/FFFFFF"}},
        {{2, 1},
         {card, border, "Line 32,48-56,48 pen=2/FFFFFF", "Line 32,54-56,54 pen=2/FFFFFF",
          "Line 32,60-56,60 pen=2/FFFFFF"}},
        {{3}, {card, border}}, // brand without a header band
        // The play button alone: one circle centred on the content box, right below the spacing.
        {{12},
         {card, border, "Ellipse 300,42,340,82 pen=solid/1/FF00BD brush=FFF000",
          "Text '>' 300,42,340,82 fmt=825 font=-13/400 color=0D0A0A"}},
        // Duration alone: the time at the right, no bar.
        {{9}, {card, border, "Text '3:45' 88,42,552,60 fmt=826 font=-13/400 color=FFFFFF"}},
        // Progress without times runs the full row.
        {{7},
         {card, border, "FillRect 88,47,552,55 FFFFFF", "FillRect 88,47,242,55 FFF000",
          "Ellipse 234,43,250,59 pen=null brush=FF00BD"}},
    };
    for (const Case& c : cases) {
        OnlySwitches(c.on);
        EXPECT_EQ(Draw({0, 0, 640, 440}), c.picture) << "case with " << c.on.size() << " switches";
    }
    OnlySwitches({0});
    EXPECT_EQ(Draw({0, 0, 640, 440}).size(), 12u); // card, ten blobs, border
}

TEST_F(DrawRecordingTest, FontSizeHasFloorsAndFollowsTheResolution) {
    struct Case {
        int fontSize;
        int dpi;
        LONG base;
        LONG title;
    };
    // GDI reads a negative lfHeight as character height, not cell height. At 96 dpi the values are
    // points * 96 / 72, rounded: 10 points give 13.33, so 13; the floor of 7 gives 9.33, so 9; the
    // title's 8 gives 10.67, so 11.
    const Case cases[] = {
        {10, 96, -13, -19},  {10, 120, -14, -18},
        {10, 144, -13, -19}, {4, 96, -9, -11}, // base from 7 points, title from 8
        {4, 120, -10, -10},  {30, 96, -40, -45},
    };
    for (const Case& c : cases) {
        object.fontSize = c.fontSize;
        Draw({0, 0, 640, 440}, c.dpi);
        const std::vector<CDcCall> texts = Last(CDcOp::DrawText);
        ASSERT_EQ(texts.size(), 10u); // brand, title, artist, two times, five glyphs
        EXPECT_EQ(texts[0].font.lfHeight, c.base) << "brand " << c.fontSize << "@" << c.dpi;
        EXPECT_EQ(texts[0].font.lfWeight, 700);
        EXPECT_EQ(texts[1].font.lfHeight, c.title) << "title " << c.fontSize << "@" << c.dpi;
        EXPECT_EQ(texts[2].font.lfHeight, c.base) << "artist " << c.fontSize << "@" << c.dpi;
        EXPECT_EQ(texts[2].font.lfWeight, 400);
    }
}

TEST_F(DrawRecordingTest, FaceNameIsCutTo31Characters) {
    // The face name array in LOGFONTW has 32 places, one of them for the closing null. That leaves
    // 31: the 26 capitals and a to e.
    object.fontName = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij";
    Draw({0, 0, 640, 440});
    EXPECT_EQ(CString(Last(CDcOp::DrawText).at(0).font.lfFaceName),
              CString(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"));
}

TEST_F(DrawRecordingTest, ButtonsKeepTheirMinimumSizeBelowTheContentBox) {
    // At 640 × 120 the content box ends at 105 and the buttons start at 94: they stay 18 tall.
    OnlySwitches({5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    Draw({0, 0, 640, 120});
    const std::vector<CDcCall> buttons = Last(CDcOp::Ellipse);
    // The knob is painted before the buttons, so the loop starts at 1. The buttons end at 112, 7
    // pixels below the content box but still inside the 120-pixel card.
    ASSERT_EQ(buttons.size(), 6u); // knob and five buttons
    for (std::size_t i = 1; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].rect.top, 94);
        EXPECT_EQ(buttons[i].rect.bottom, 112);
        EXPECT_EQ(buttons[i].rect.right - buttons[i].rect.left, 18);
        EXPECT_TRUE(buttons[i].clipped);
    }
    // Five buttons of 18 and four gaps of 5 make a row of 110 pixels, 265 to 375, centred on 320.
    EXPECT_EQ(buttons[2].rect.left - buttons[1].rect.right, 5); // gap
    EXPECT_EQ((buttons[1].rect.left + buttons[5].rect.right) / 2, 320);
}

TEST_F(DrawRecordingTest, CornerRadiusIsBoundedBothWays) {
    struct Case {
        int borderRadius;
        int corner;
    };
    // The corner is a full diameter, so radius 30 gives 60. Zero and negative radii count as 1,
    // giving 2. The diameter stops at the shorter side: 500 would need 1000 and gets 440, which
    // 220 reaches exactly.
    for (const Case c : {Case{0, 2}, Case{-5, 2}, Case{30, 60}, Case{500, 440}, Case{220, 440}}) {
        object.borderRadius = c.borderRadius;
        Draw({0, 0, 640, 440});
        const CDcCall border = Last(CDcOp::RoundRect).at(0);
        EXPECT_EQ(border.corner.cx, c.corner) << c.borderRadius;
        EXPECT_EQ(border.clip.ellipseWidth, c.corner) << c.borderRadius;
    }
}

TEST_F(DrawRecordingTest, BorderWidthSetsTheInsideFramePen) {
    object.borderWidth = 7;
    Draw({0, 0, 640, 440});
    const CDcCall border = Last(CDcOp::RoundRect).at(0);
    // PS_INSIDEFRAME keeps the whole line width inside the rectangle. A solid pen would straddle
    // the edge and lose its outer part to the clip.
    EXPECT_EQ(border.pen.style, PS_INSIDEFRAME);
    EXPECT_EQ(border.pen.width, 7);
}

TEST_F(DrawRecordingTest, MissingTextsFallBackAndAmpersandsStayLiteral) {
    struct Case {
        std::vector<const char16_t*> tracks;
        const char16_t* title;
        const char16_t* artist;
    };
    // An absent field and an empty one fall back alike, and each on its own: `a.mp3||Band` keeps
    // its artist and replaces only the title. With two tracks listed, the first supplies the
    // texts.
    const Case cases[] = {
        {{}, u"Lumifrost Player", u"Artist"},
        {{u"song.mp3"}, u"Lumifrost Player", u"Artist"},
        {{u"a.mp3||Band"}, u"Lumifrost Player", u"Band"},
        {{u"a.mp3|Rock & Roll|Tom & Jerry|c.jpg", u"b.mp3|Second|Other"}, u"Rock & Roll", u"Tom & Jerry"},
    };
    for (const Case& c : cases) {
        object.tracks.RemoveAll();
        for (const char16_t* t : c.tracks) {
            object.tracks.Add(t);
        }
        Draw({0, 0, 640, 440});
        const std::vector<CDcCall> texts = Last(CDcOp::DrawText);
        EXPECT_EQ(texts.at(1).text, CString(c.title));
        EXPECT_EQ(texts.at(2).text, CString(c.artist));
        // Comparing the text isn't enough, as the ampersand is passed along either way. This flag
        // stops DrawText from swallowing it and underlining the next character.
        EXPECT_TRUE(texts.at(1).format & DT_NOPREFIX);
    }
    object.brandText = u"R&B";
    Draw({0, 0, 640, 440});
    EXPECT_EQ(Last(CDcOp::DrawText).at(0).text, CString(u"|||  R&B"));
}

TEST_F(DrawRecordingTest, LeavesTheDeviceContextAsItFoundIt) {
    CRecordingDC dc;
    LOGFONTW lf{};
    lf.lfHeight = -21;
    HFONT font = CreateFontIndirectW(&lf);
    HPEN pen = CreatePen(PS_SOLID, 3, 0x010203);
    HBRUSH brush = CreateSolidBrush(0x040506);
    HRGN region = CreateRectRgn(5, 5, 600, 400);
    // Objects, clip and colours all differ from those of a new device context, so a Draw that
    // reset to defaults instead of restoring would be caught.
    SelectObject(&dc, font);
    SelectObject(&dc, pen);
    SelectObject(&dc, brush);
    SelectClipRgn(&dc, region);
    SetTextColor(&dc, 0x070809);
    SetBkMode(&dc, OPAQUE);
    SaveDC(&dc); // the host's own saved level stays
    const CDcState before = dc.State();

    const RECT rect{0, 0, 640, 440};
    object.Draw(&dc, &rect);

    const CDcState& after = dc.State();
    // One level is the host's. Zero would mean that Draw popped it, two that Draw left its own
    // behind.
    EXPECT_EQ(dc.SaveLevel(), 1);
    EXPECT_EQ(after.font, before.font);
    EXPECT_EQ(after.pen, before.pen);
    EXPECT_EQ(after.brush, before.brush);
    EXPECT_EQ(after.textColor, 0x070809u);
    EXPECT_EQ(after.bkMode, OPAQUE);
    ASSERT_TRUE(after.clipped);
    EXPECT_EQ(Box(after.clip.rect), "5,5,600,400");
    EXPECT_EQ(after.clip.ellipseWidth, 0);
    // RestoreDC brings back the font, pen and brush selected at SaveDC, so it has to precede the
    // stock selections. Those in turn precede the deletions, because GDI won't delete a pen or
    // brush that is still selected.
    RestoreDC(&dc, -1);
    SelectObject(&dc, GetStockObject(SYSTEM_FONT));
    SelectObject(&dc, GetStockObject(BLACK_PEN));
    SelectObject(&dc, GetStockObject(WHITE_BRUSH));
    for (HGDIOBJ o : {HGDIOBJ(font), HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(region)}) {
        EXPECT_TRUE(DeleteObject(o));
    }
}

TEST_F(DrawRecordingTest, FreesEveryObjectItMakes) {
    CRecordingDC dc;
    const RECT rect{0, 0, 640, 440};
    object.Draw(&dc, &rect); // stock objects come into being on first use
    const long before = GdiObjectsAlive();
    object.Draw(&dc, &rect);
    EXPECT_EQ(GdiObjectsAlive(), before);
    EXPECT_EQ(dc.State().pen, GetStockObject(BLACK_PEN));
    EXPECT_EQ(dc.State().brush, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(dc.State().font, GetStockObject(SYSTEM_FONT));
    EXPECT_FALSE(dc.State().clipped);
    EXPECT_EQ(dc.SaveLevel(), 0);
}

TEST_F(DrawRecordingTest, FrameOffsetMovesEverything) {
    const std::vector<std::string> atOrigin = Draw({0, 0, 640, 440});
    Draw({100, 50, 740, 490});
    const std::vector<CDcCall> moved = Last(CDcOp::FillRect);
    // The frame moves by 100 and 50, and the first and last fills must follow: 175,381,383,385 at
    // the origin becomes 275,431,483,435.
    EXPECT_EQ(Box(moved.at(0).rect), "100,50,740,490");
    EXPECT_EQ(Box(moved.back().rect), "275,431,483,435");
    EXPECT_EQ(Draw({100, 50, 740, 490}).size(), atOrigin.size());
}
