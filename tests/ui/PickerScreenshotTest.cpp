// Pictures of a dialog with colour pickers, the palette popup with a highlighted
// cell and its tooltip, and the font combo box opened. Written under
// build/screenshots for a person to look at; the test checks only that they exist.

#include "UiTestSupport.h"

#include "ui/ColorPicker.h"
#include "ui/ColorPopup.h"
#include "ui/FontCombobox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Runs one modal dialog at 96 and again at 144 dpi and saves three pictures of it each time. The
// item table gives the control ids, the template wraps the table, and CPickerDialog binds its
// members to the same ids, so the three must change together. DoModal blocks, so the clicking and
// grabbing is done by a callback handed to WhenModal beforehand, and that callback has to end the
// dialog for the loop to go on.
const CDialogItem kItems[] = {
    {WC_STATIC, u"Glass:", 1000, 7, 9, 50, 12, WS_CHILD | WS_VISIBLE},
    {WC_BUTTON, u"Glass", 151, 60, 7, 80, 12, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    {WC_STATIC, u"Accent:", 1001, 7, 26, 50, 12, WS_CHILD | WS_VISIBLE},
    {WC_BUTTON, u"Accent", 162, 60, 24, 80, 12, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    {WC_STATIC, u"Shadow:", 1002, 7, 43, 50, 12, WS_CHILD | WS_VISIBLE},
    {WC_BUTTON, u"", 153, 60, 41, 80, 12, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    {WC_STATIC, u"Font name:", 1003, 7, 60, 50, 12, WS_CHILD | WS_VISIBLE},
    {WC_COMBOBOX, u"", 5043, 60, 58, 80, 99,
     WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT},
    {WC_BUTTON, u"OK", IDOK, 36, 80, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"Cancel", IDCANCEL, 90, 80, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
};
// The item count is taken from the table itself, so a row added to kItems needs no second edit
// here.
const CDialogTemplate kTemplate{1,
                                DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                0,
                                0,
                                147,
                                100,
                                u"Colours",
                                8,
                                u"MS Sans Serif",
                                kItems,
                                static_cast<int>(std::size(kItems))};

class CPickerDialog : public CDialog {
public:
    CPickerDialog() : CDialog(&kTemplate) {}
    CColorPicker glass, accent, shadow;
    CFontCombobox font;
    // A COLORREF keeps red in its lowest byte: RGB(0xBD, 0x00, 0xFF) is 0xFF00BD.
    COLORREF glassColor = RGB(0x14, 0x14, 0x19), accentColor = RGB(0xBD, 0x00, 0xFF), shadowColor = 0;
    // Controls are bound to their members first, then the colours are exchanged by the same ids.
    // The font combo has no value exchange, so a choice made in it is not kept.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, 151, glass);
        DDX_Control(dx, 162, accent);
        DDX_Control(dx, 153, shadow);
        DDX_Control(dx, 5043, font);
        DDX_PickerColor(dx, 151, glassColor);
        DDX_PickerColor(dx, 162, accentColor);
        DDX_PickerColor(dx, 153, shadowColor);
    }
};

// Goes from Qt's top-level widgets back to their window objects; the cast drops those of other
// classes. Null when no palette is showing.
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

// Qt's tooltip class is private, so it is recognised by its class name. Null while no tip is up.
QWidget* VisibleTip() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits("QTipLabel")) {
            return w;
        }
    }
    return nullptr;
}

TEST(PickerScreenshots, DialogPopupAndFontList) {
    CWatchdog watchdog(60);
    TestApp();
    InstallFixtureFonts();
    for (int dpi : {96, 144}) {
        SetSystemDpi(dpi);
        const std::string suffix = "-" + std::to_string(dpi) + ".png";
        CPickerDialog dialog;
        bool ran = false;
        WhenModal("QDialog", [&](QWidget* w) {
            // Checked after DoModal, since a callback that never ran would otherwise leave its own
            // checks silently skipped.
            ran = true;
            ProcessEvents(50);
            SavePng(w->grab().toImage(), "picker-dialog" + suffix);
            // The popup, a cell under the mouse and its tooltip.
            QTest::mouseClick(dialog.accent.Widget(), Qt::LeftButton);
            CColorPopup* popup = FindPopup();
            ASSERT_NE(popup, nullptr);
            // With so short a delay the tip is up well within the 200 ms of event processing
            // below.
            popup->ToolTip().SetDelayTime(10);
            const CRect cell = popup->CellRect(3 * 14 + 3);
            QTest::mouseMove(popup->Widget(),
                             QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
            ProcessEvents(200);
            // Popup and tip are top-level windows of their own, which grabbing the dialog alone
            // would leave out.
            SavePng(GrabWithPopups(w, {popup->Widget(), VisibleTip()}), "picker-popup" + suffix);
            QTest::keyClick(popup->Widget(), Qt::Key_Escape);
            ProcessEvents(20);
            // The font list dropped down.
            auto* combo = qobject_cast<QComboBox*>(dialog.font.Widget());
            combo->setCurrentIndex(combo->findText(QStringLiteral("DejaVu Sans")));
            combo->showPopup();
            ProcessEvents(100);
            // The list's view sits inside a popup container; window() gives that container, frame
            // included.
            QWidget* list = combo->view()->window();
            SavePng(GrabWithPopups(w, {list}), "font-combo" + suffix);
            combo->hidePopup();
            dialog.EndDialog(IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(std::filesystem::exists(ScreenshotPath("picker-popup" + suffix)));
    }
    // Keeps the last pass's 144 dpi from carrying over into later tests of the same process.
    SetSystemDpi(0);
}

} // namespace
