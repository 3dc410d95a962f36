// The colour picker and its palette popup, driven with Qt's test events on the
// offscreen platform; the assertions read what the picker's parent receives.

#include "UiTestSupport.h"

#include "ui/ColorPicker.h"
#include "ui/ColorPopup.h"
#include "ui/ColorTable.h"

#include <QColorDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kId = 151;
// No palette cell has this colour, so a picker showing it opens with the more-colours box chosen.
constexpr COLORREF kOutside = RGB(0x12, 0x34, 0x56);

// Goes from each visible top-level widget to its window object and picks the first that is a
// palette popup. Null means that none is open, which the tests use as proof of closing.
CColorPopup* FindPopup() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            if (auto* p = dynamic_cast<CColorPopup*>(CWnd::FromHandlePermanent(WindowOfWidget(w)))) {
                return p;
            }
        }
    }
    return nullptr;
}

class ColorPickerTest : public ::testing::Test {
protected:
    // The resolution is fixed at 96 dpi so that sizes and pixel positions do not depend on the
    // machine.
    void SetUp() override {
        TestApp();
        SetSystemDpi(96);
    }
    void TearDown() override {
        // A popup left open by a failed assertion is destroyed while its picker still exists, and
        // the picker goes before the parent that holds it and receives its messages.
        CancelPendingModalActions();
        if (CColorPopup* p = FindPopup()) {
            p->DestroyWindow();
        }
        picker.reset();
        parent.reset();
        SetSystemDpi(0);
        ProcessEvents();
    }

    // May be called several times in one test. The new parent brings an empty message list, so
    // each round can compare the list from its start.
    void Make(COLORREF color, RECT parentRect = RECT{100, 100, 500, 400},
              RECT pickerRect = RECT{10, 10, 90, 30}) {
        parent = std::make_unique<CRecordingParent>(parentRect);
        picker = std::make_unique<CColorPicker>();
        ASSERT_TRUE(
            picker->Create(u"Glass", WS_CHILD | WS_VISIBLE | WS_TABSTOP, pickerRect, parent.get(), kId));
        picker->SetColor(color);
        ProcessEvents();
    }

    // Opens the popup with a real click on the picker. The result is null when nothing opened, so
    // callers assert it before use.
    CColorPopup* Open() {
        QTest::mouseClick(picker->Widget(), Qt::LeftButton);
        ProcessEvents();
        return FindPopup();
    }

    QWidget* PopupWidget() {
        CColorPopup* p = FindPopup();
        return p ? p->Widget() : nullptr;
    }

    static QPoint Center(const CRect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    // The key goes straight to the popup's widget, so a popup must be open when this is called.
    void Key(Qt::Key key) {
        QTest::keyClick(PopupWidget(), key);
        ProcessEvents();
    }

    // The messages after CPICK_DROPDOWN.
    std::vector<CRecordedMessage> After() const {
        // Skips the first message without looking at it. The list must hold at least one, so this
        // is called only after the popup has been opened.
        std::vector<CRecordedMessage> rest(parent->messages.begin() + 1, parent->messages.end());
        return rest;
    }

    CWatchdog watchdog{30};
    std::unique_ptr<CRecordingParent> parent;
    std::unique_ptr<CColorPicker> picker;
};

TEST_F(ColorPickerTest, OpensWithTheMatchingCellChosen) {
    struct Case {
        COLORREF color;
        int chosen;
    };
    // A cell index is row * 14 + column: 3 * 14 + 12 = 54 and 2 * 14 + 12 = 40. The two colours
    // differ by one in red and blue, so the match has to be exact and not the nearest.
    const Case cases[] = {
        {RGB(0xFF, 0x00, 0xFF), 3 * 14 + 12}, // Magenta
        {RGB(0xFE, 0x00, 0xFE), 2 * 14 + 12}, // Fuchsia
        {kOutside, CColorPopup::kMoreColors},
    };
    for (const Case& c : cases) {
        Make(c.color);
        CColorPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->ChosenItem(), c.chosen);
        // The chosen item marks the picker's colour, while the current item follows mouse and
        // keys. Opening sets the first and leaves the second empty.
        EXPECT_EQ(popup->CurrentItem(), CColorPopup::kNone);
        EXPECT_TRUE(picker->IsOpen());
        ASSERT_EQ(parent->messages.size(), 1u);
        EXPECT_EQ(parent->messages[0], (CRecordedMessage{CPICK_DROPDOWN, c.color, kId}));
        // The popup holds the mouse capture, which lets it receive clicks made outside its own
        // area.
        EXPECT_EQ(GetCapture(), popup->m_hWnd);
        popup->DestroyWindow();
        ProcessEvents();
    }
    // Ties the two indexes expected above to their names, so a reordered colour table is noticed
    // here.
    EXPECT_STREQ(reinterpret_cast<const char*>(CString(kNamedColors[54].name).ToUtf8().c_str()), "Magenta");
    EXPECT_STREQ(reinterpret_cast<const char*>(CString(kNamedColors[40].name).ToUtf8().c_str()), "Fuchsia");
}

TEST_F(ColorPickerTest, EscapeOutsideClickAndDeactivationCancel) {
    enum class How { Escape, ClickOutside, Deactivate };
    for (How how : {How::Escape, How::ClickOutside, How::Deactivate}) {
        Make(RGB(0xFF, 0x00, 0xFF));
        CColorPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        // Hover a cell first: the picker's colour must not follow the hover.
        QTest::mouseMove(popup->Widget(), Center(popup->CellRect(0)));
        ProcessEvents();
        // The hover must have taken effect, or the later check that the colour is unchanged would
        // prove nothing.
        ASSERT_EQ(popup->CurrentItem(), 0);
        if (how == How::Escape) {
            Key(Qt::Key_Escape);
        } else if (how == How::ClickOutside) {
            // The x of -40 lies left of the popup. The event is still sent to the popup's widget,
            // as it would be under mouse capture.
            QTest::mouseClick(popup->Widget(), Qt::LeftButton, {}, QPoint(-40, 300));
        } else {
            // The signal is emitted by hand, so the application does not really lose its active
            // state.
            emit TestApp().applicationStateChanged(Qt::ApplicationInactive);
        }
        ProcessEvents();
        EXPECT_EQ(FindPopup(), nullptr);
        EXPECT_FALSE(picker->IsOpen());
        EXPECT_EQ(picker->GetColor(), RGB(0xFF, 0x00, 0xFF));
        // The hover reports the cell's colour, but the two closing messages carry the colour the
        // picker had when it was opened. CPICK_CLOSEUP comes before CPICK_SELENDCANCEL for all
        // three ways of cancelling.
        const std::vector<CRecordedMessage> expected{
            {CPICK_DROPDOWN, RGB(0xFF, 0x00, 0xFF), kId},
            {CPICK_SELCHANGE, kNamedColors[0].color, kId},
            {CPICK_CLOSEUP, RGB(0xFF, 0x00, 0xFF), kId},
            {CPICK_SELENDCANCEL, RGB(0xFF, 0x00, 0xFF), kId},
        };
        EXPECT_EQ(parent->messages, expected) << static_cast<int>(how);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(ColorPickerTest, EnterWithoutMovingReportsTheInitialColour) {
    Make(kOutside);
    ASSERT_NE(Open(), nullptr);
    // The more-colours box is chosen here but not current, so Enter accepts the initial colour
    // without running the colour dialog.
    Key(Qt::Key_Return);
    const std::vector<CRecordedMessage> expected{
        {CPICK_CLOSEUP, kOutside, kId},
        {CPICK_SELENDOK, kOutside, kId},
    };
    // No CPICK_SELCHANGE is expected, since nothing was highlighted between opening and Enter.
    EXPECT_EQ(After(), expected);
    EXPECT_EQ(picker->GetColor(), kOutside);
    EXPECT_EQ(FindPopup(), nullptr);
}

TEST_F(ColorPickerTest, ClickOnACellChoosesIt) {
    Make(RGB(0, 0, 0));
    CColorPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Row 5, column 13 gives index 83, the last cell of its row.
    const int cell = 5 * 14 + 13; // Orange
    // Passing over the neighbouring cell 82 first produces a selection change of its own, so the
    // test sees both reports in order.
    QTest::mouseMove(popup->Widget(), Center(popup->CellRect(cell - 1)));
    QTest::mouseMove(popup->Widget(), Center(popup->CellRect(cell)));
    ProcessEvents();
    QTest::mouseClick(popup->Widget(), Qt::LeftButton, {}, Center(popup->CellRect(cell)));
    ProcessEvents();
    const COLORREF orange = RGB(0xFF, 0xA5, 0x00);
    // The click adds no third CPICK_SELCHANGE, because the cell under it is already the current
    // one.
    const std::vector<CRecordedMessage> expected{
        {CPICK_SELCHANGE, kNamedColors[cell - 1].color, kId},
        {CPICK_SELCHANGE, orange, kId},
        {CPICK_CLOSEUP, orange, kId},
        {CPICK_SELENDOK, orange, kId},
    };
    EXPECT_EQ(After(), expected);
    EXPECT_EQ(picker->GetColor(), orange);
    EXPECT_FALSE(picker->IsOpen());
}

TEST_F(ColorPickerTest, ArrowKeysWalkRoundTheGridAndTheMoreColorsBox) {
    Make(RGB(0, 0, 0));
    CColorPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    const int more = CColorPopup::kMoreColors;
    // The cells are numbered 0 to 139 in rows of 14, and the more-colours box sits between the end
    // and the start of that sequence. Left from 14 therefore gives 13 in the row above, and Right
    // from 139 gives the box.
    struct Step {
        Qt::Key key;
        int expected;
    };
    // From no current item; then round the ends of the grid.
    const Step steps[] = {
        {Qt::Key_Up, more},    {Qt::Key_Up, 139},  {Qt::Key_Down, more}, {Qt::Key_Down, 0},
        {Qt::Key_Up, more},    {Qt::Key_Right, 0}, {Qt::Key_Left, more}, {Qt::Key_Left, 139},
        {Qt::Key_Right, more}, {Qt::Key_Right, 0}, {Qt::Key_Down, 14},   {Qt::Key_Left, 13},
        {Qt::Key_Right, 14},   {Qt::Key_Up, 0},    {Qt::Key_Left, more}, {Qt::Key_Down, 0},
    };
    // The steps depend on each other, since each starts from the item the previous one reached.
    // The assertion stops at the first wrong item and so avoids a chain of false failures.
    for (const Step& s : steps) {
        Key(s.key);
        ASSERT_EQ(popup->CurrentItem(), s.expected) << "after key " << s.key;
        // The colour reported: the cell's, or the initial one for the more-colours box.
        const COLORREF reported = s.expected >= 0 ? kNamedColors[s.expected].color : RGB(0, 0, 0);
        EXPECT_EQ(parent->messages.back(), (CRecordedMessage{CPICK_SELCHANGE, reported, kId}));
    }
    // Down from the last row goes to the box, from no item as well.
    Key(Qt::Key_Up); // 0 -> box
    // Entering the box from cell 0 and going up again lands on the last cell, not on the column
    // that was left.
    Key(Qt::Key_Up); // box -> 139
    // Inside the grid Up subtracts a row: 139 - 14 = 125.
    Key(Qt::Key_Up); // 139 -> 125
    EXPECT_EQ(popup->CurrentItem(), 125);
    Key(Qt::Key_Down); // 125 -> 139
    Key(Qt::Key_Down); // last row -> box
    EXPECT_EQ(popup->CurrentItem(), more);
}

TEST_F(ColorPickerTest, MouseJustLeftOfOrAboveTheGridHighlightsTheEdgeCells) {
    Make(RGB(0, 0, 0));
    CColorPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // At 96 dpi the box is 18 and the margin 2. The first move has x = -15, and (-15 - 2) / 18
    // truncates to column 0; y = 41 gives 39 / 18 = row 2, hence cell 28. One box further out, x =
    // -17 gives -19 / 18 = -1, which is no column.
    const int box = popup->BoxSize();
    const int margin = popup->Margin();
    // x − margin in (−box, 0) still divides to column 0, y likewise to row 0.
    QTest::mouseMove(popup->Widget(), QPoint(margin - box + 1, margin + 2 * box + 3));
    ProcessEvents();
    // Row 2, column 0: the negative x counts as the first column.
    EXPECT_EQ(popup->CurrentItem(), 2 * 14);
    QTest::mouseMove(popup->Widget(), QPoint(margin + 5 * box + 3, margin - box + 1));
    ProcessEvents();
    // Here y is the negative one and counts as row 0, while x = 95 gives 93 / 18 = column 5.
    EXPECT_EQ(popup->CurrentItem(), 5);
    // A whole box further out is no cell: the current item stays.
    QTest::mouseMove(popup->Widget(), QPoint(margin - box - 1, margin + 3));
    ProcessEvents();
    EXPECT_EQ(popup->CurrentItem(), 5);
    // Releasing there, outside the window, cancels.
    QTest::mouseClick(popup->Widget(), Qt::LeftButton, {}, QPoint(margin - box + 1, margin + 3));
    ProcessEvents();
    // The position still divides to a cell, but releasing outside the window takes precedence over
    // it and cancels.
    EXPECT_EQ(parent->messages.back().message, CPICK_SELENDCANCEL);
    EXPECT_EQ(picker->GetColor(), RGB(0, 0, 0));
}

TEST_F(ColorPickerTest, SizesFollowTheScreenResolution) {
    struct Case {
        int dpi, box, margin, width, gridHeight;
    };
    // The width is 14 boxes and two margins: 14 * 18 + 4 = 256 at 96 dpi. The grid height is 10 *
    // 18 + 4 = 184. At 144 dpi box and margin grow by half, to 27 and 3.
    const Case cases[] = {{96, 18, 2, 256, 184}, {144, 27, 3, 14 * 27 + 6, 10 * 27 + 6}};
    for (const Case& c : cases) {
        SetSystemDpi(c.dpi);
        Make(RGB(0, 0, 0));
        CColorPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        // This metric stays 2 at both resolutions, so the margin of 3 at 144 dpi has to come from
        // scaling it.
        EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
        EXPECT_EQ(popup->BoxSize(), c.box);
        EXPECT_EQ(popup->Margin(), c.margin);
        EXPECT_EQ(popup->WindowRect().Width(), c.width);
        EXPECT_EQ(popup->MoreColorsRect().top, c.gridHeight);
        EXPECT_EQ(popup->Widget()->width(), c.width);
        EXPECT_EQ(popup->Widget()->height(), popup->WindowRect().Height());
        EXPECT_EQ(popup->WindowRect().Height(),
                  c.gridHeight + popup->MoreColorsRect().Height() + 2 * c.margin);
        // Opened under the picker's lower-left corner.
        CRect pr;
        picker->GetWindowRect(&pr);
        EXPECT_EQ(popup->WindowRect().left, pr.left);
        // A rectangle's bottom is exclusive, so equal values mean that the popup touches the
        // picker without covering its last row.
        EXPECT_EQ(popup->WindowRect().top, pr.bottom);
        popup->DestroyWindow();
        ProcessEvents();
    }
}

TEST_F(ColorPickerTest, PopupStaysOnTheScreen) {
    const int sw = GetSystemMetrics(SM_CXSCREEN);
    const int sh = GetSystemMetrics(SM_CYSCREEN);
    {
        // The parent starts 150 pixels from the right edge and the popup is 256 wide, so it cannot
        // open at the picker's left edge and has to move left.
        Make(RGB(0, 0, 0), RECT{sw - 150, 100, sw - 10, 300});
        CColorPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->WindowRect().right, sw);
        // QRect::right() is left + width - 1, and adding 1 makes it comparable with the exclusive
        // right edge of a CRect.
        EXPECT_EQ(popup->Widget()->geometry().right() + 1, sw);
        popup->DestroyWindow();
        ProcessEvents();
    }
    {
        // The parent starts 80 pixels above the bottom of the screen, too little for a popup whose
        // grid alone is 184 high, so it opens above the picker.
        Make(RGB(0, 0, 0), RECT{100, sh - 80, 400, sh - 10});
        CColorPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        CRect pr;
        picker->GetWindowRect(&pr);
        EXPECT_EQ(popup->WindowRect().bottom, pr.top);
        EXPECT_EQ(popup->Widget()->geometry().top(), pr.top - popup->WindowRect().Height());
    }
}

TEST_F(ColorPickerTest, MoreColorsBoxRunsTheColourDialog) {
    const COLORREF chosen = RGB(0x0A, 0x0B, 0x0C);
    for (bool accept : {false, true}) {
        Make(RGB(0xFF, 0x00, 0xFF));
        CColorPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        QTest::mouseMove(popup->Widget(),
                         Center(popup->MoreColorsRect()) + QPoint(popup->Margin(), popup->Margin()));
        ProcessEvents();
        // The box has to be current, because Enter with no current item would close the popup
        // without a dialog.
        ASSERT_EQ(popup->CurrentItem(), CColorPopup::kMoreColors);
        bool sawDialog = false;
        // The reaction is set up before the key is sent: the dialog is modal, so the key press
        // does not return until the dialog has been closed.
        WhenModal("QColorDialog", [&](QWidget* w) {
            auto* dialog = static_cast<QColorDialog*>(w);
            sawDialog = true;
            // The dialog starts from the picker's colour, which for the box is also the colour
            // reported on hovering.
            EXPECT_EQ(dialog->currentColor(), QColor(0xFF, 0x00, 0xFF));
            // The popup is still there under the dialog.
            EXPECT_NE(FindPopup(), nullptr);
            if (accept) {
                dialog->setCurrentColor(QColor(0x0A, 0x0B, 0x0C));
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        Key(Qt::Key_Return);
        ProcessEvents();
        // Without this flag a dialog that did not appear would skip the checks in the handler
        // unnoticed.
        EXPECT_TRUE(sawDialog);
        EXPECT_EQ(FindPopup(), nullptr);
        const COLORREF result = accept ? chosen : RGB(0xFF, 0x00, 0xFF);
        EXPECT_EQ(picker->GetColor(), result);
        // CPICK_CLOSEUP follows the dialog and already carries its result. Rejecting the dialog
        // cancels the whole selection and does not lead back to the palette.
        const std::vector<CRecordedMessage> expected{
            {CPICK_SELCHANGE, RGB(0xFF, 0x00, 0xFF), kId},
            {CPICK_CLOSEUP, result, kId},
            {accept ? CPICK_SELENDOK : CPICK_SELENDCANCEL, result, kId},
        };
        EXPECT_EQ(After(), expected);
    }
}

TEST_F(ColorPickerTest, SizeRuleAndArrowRectangle) {
    struct Case {
        int dpi;
        RECT given;
        int width, height;
    };
    // m = max(5·edge, thumb): 17 at 96 dpi and 26 at 144; height m + 2·edge; width at least 2·(edge + m).
    const Case cases[] = {
        {96, RECT{10, 10, 90, 30}, 80, 21},
        {96, RECT{10, 10, 20, 50}, 38, 21},
        {144, RECT{10, 10, 130, 30}, 120, 30},
    };
    // At 96 dpi m is max(5 * 2, 17) = 17, so the height is 21 whatever was asked for. A width of
    // 10 is raised to 2 * (2 + 17) = 38, while 80 is kept.
    for (const Case& c : cases) {
        SetSystemDpi(c.dpi);
        Make(RGB(0, 0, 0), RECT{100, 100, 500, 400}, c.given);
        CRect r;
        picker->GetClientRect(&r);
        EXPECT_EQ(r.Width(), c.width);
        EXPECT_EQ(r.Height(), c.height);
        EXPECT_EQ(picker->Widget()->pos(), QPoint(c.given.left, c.given.top));
        // Takes m back from the height by removing two edges of 2. In the first case the arrow
        // then runs from 80 - 17 - 2 = 61 to 78.
        const int m = c.height - 4;
        EXPECT_EQ(picker->ArrowRect().left, c.width - m - 2);
        EXPECT_EQ(picker->ArrowRect().right, c.width - 2);
        EXPECT_EQ(picker->ArrowRect().top, 2);
        EXPECT_EQ(picker->ArrowRect().bottom, c.height - 2);
        EXPECT_EQ(picker->GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    }
}

TEST_F(ColorPickerTest, DisabledPickerShowsAButtonFaceSwatchAndAnInactiveArrow) {
    Make(RGB(0xFF, 0x00, 0x00));
    const auto rgb = [](COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); };
    // Looks for one pixel of the given colour in the arrow's rectangle, leaving out 3 pixels on
    // each side so that the button's border cannot count as the arrow. The mask drops the alpha
    // byte from both colours.
    const auto arrowHas = [&](const QImage& image, COLORREF color) {
        const CRect a = picker->ArrowRect();
        for (int y = a.top + 3; y < a.bottom - 3; ++y) {
            for (int x = a.left + 3; x < a.right - 3; ++x) {
                if ((image.pixel(x, y) & 0xFFFFFF) == (rgb(color) & 0xFFFFFF)) {
                    return true;
                }
            }
        }
        return false;
    };
    QImage enabled = picker->Widget()->grab().toImage();
    // The point (10, 10) lies in the swatch, well left of the arrow and inside the frame.
    EXPECT_EQ(enabled.pixel(10, 10) & 0xFFFFFF, rgb(RGB(0xFF, 0, 0)) & 0xFFFFFF);
    EXPECT_TRUE(arrowHas(enabled, GetSysColor(COLOR_BTNTEXT)));
    picker->EnableWindow(FALSE);
    QImage disabled = picker->Widget()->grab().toImage();
    EXPECT_EQ(disabled.pixel(10, 10) & 0xFFFFFF, rgb(GetSysColor(COLOR_BTNFACE)) & 0xFFFFFF);
    // The active text colour must be gone as well, since finding the shadow colour alone would not
    // rule out an arrow drawn in both.
    EXPECT_FALSE(arrowHas(disabled, GetSysColor(COLOR_BTNTEXT)));
    EXPECT_TRUE(arrowHas(disabled, GetSysColor(COLOR_BTNSHADOW)));
    // The frame is the button-shadow colour on all four sides.
    EXPECT_EQ(disabled.pixel(0, 5) & 0xFFFFFF, rgb(GetSysColor(COLOR_BTNSHADOW)) & 0xFFFFFF);
    EXPECT_EQ(disabled.pixel(disabled.width() - 1, 5) & 0xFFFFFF,
              rgb(GetSysColor(COLOR_BTNSHADOW)) & 0xFFFFFF);
    // CLR_DEFAULT draws like a disabled swatch.
    picker->EnableWindow(TRUE);
    // The picker is enabled again first, so the button-face colour can only come from CLR_DEFAULT
    // and not from the disabled state.
    picker->SetColor(CLR_DEFAULT);
    QImage byDefault = picker->Widget()->grab().toImage();
    EXPECT_EQ(byDefault.pixel(10, 10) & 0xFFFFFF, rgb(GetSysColor(COLOR_BTNFACE)) & 0xFFFFFF);
}

TEST_F(ColorPickerTest, LosingFocusOnlyReleasesTheCaptureWhichTheNextMouseMessageTakesBack) {
    Make(RGB(0, 0, 0));
    CColorPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(GetCapture(), popup->m_hWnd);
    // The message is sent directly, so the popup handles it before the next line without a real
    // change of focus.
    popup->SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(FindPopup(), popup) << "the popup stays open";
    // The one message is CPICK_DROPDOWN from opening; losing the focus reports neither a selection
    // nor a cancel.
    EXPECT_EQ(parent->messages.size(), 1u);
    // A move over a cell both restores the capture and highlights the cell, so the popup remains
    // fully usable.
    QTest::mouseMove(popup->Widget(), Center(popup->CellRect(3)));
    ProcessEvents();
    EXPECT_EQ(GetCapture(), popup->m_hWnd);
    EXPECT_EQ(popup->CurrentItem(), 3);
}

TEST_F(ColorPickerTest, TooltipNamesTheCellUnderTheMouse) {
    Make(RGB(0, 0, 0));
    CColorPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // One tool for each of the 10 * 14 cells; the more-colours box has none.
    EXPECT_EQ(popup->ToolTip().GetToolCount(), 140);
    // The short delay lets the tip appear within the wait of ProcessEvents(100) below.
    popup->ToolTip().SetDelayTime(10);
    QTest::mouseMove(popup->Widget(), Center(popup->CellRect(54)));
    ProcessEvents(100);
    EXPECT_EQ(popup->ToolTip().GetShownText(), CString(u"Magenta"));
    QTest::mouseMove(popup->Widget(),
                     Center(popup->MoreColorsRect()) + QPoint(popup->Margin(), popup->Margin()));
    ProcessEvents(100);
    // Moving on to the box must also hide the tip of the last cell, not just show no new one.
    EXPECT_TRUE(popup->ToolTip().GetShownText().IsEmpty());
}

} // namespace
