// The window layer itself: messages and reflection, capture, metrics and
// colours, template geometry, modal dialogs, data exchange, combo boxes,
// the list view and the up-down control.

#include "UiTestSupport.h"

#include "Dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

// findChildren searches the whole tree below root, so a control nested inside another widget is
// found too. The first match wins, which makes ids useful only while they are unique under root.
// Null means no match, and the dialog test dereferences the result at once, so it must ask for ids
// its template really holds.
QWidget* FindChildById(QWidget* root, int id) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (GetDlgCtrlID(WindowOfWidget(w)) == id) {
            return w;
        }
    }
    return nullptr;
}

// Gives each test a fresh parent window, 400 by 300 pixels from the rectangle (50, 50)-(450, 350),
// and puts shared state back afterwards.
class WindowLayerTest : public ::testing::Test {
protected:
    // TestApp comes first because Qt requires an application object before the first widget is
    // constructed.
    void SetUp() override {
        TestApp();
        parent = std::make_unique<CRecordingParent>(RECT{50, 50, 450, 350});
    }
    // Pending modal actions go first, so that none left by a failed test can fire on a later
    // test's dialog. The resolution is shared by the tests, so it is put back here rather than in
    // the tests that change it, and the final event pass runs once the parent is gone.
    void TearDown() override {
        CancelPendingModalActions();
        parent.reset();
        SetSystemDpi(0);
        ProcessEvents();
    }
    // Adds the styles that every control here needs, so callers pass only what is special to the
    // control. The rectangle is relative to the fixture's parent, and the raw handle returned is
    // meant for SubclassWindow.
    HWND Make(LPCWSTR cls, DWORD style, RECT r, int id, LPCWSTR text = u"") {
        return CreateControl(cls, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, r, parent->m_hWnd, id);
    }
    // As a member it is constructed before SetUp and destroyed after TearDown, so it spans both of
    // them as well as the test body.
    CWatchdog watchdog{30};
    std::unique_ptr<CRecordingParent> parent;
};

// A button whose clicks come back to it by reflection, and a parent that sees the rest.
class CReflectingButton : public CButton {
public:
    int reflected = 0;
    // Returning TRUE claims the click, and the parent's OnCommand is then not called for it. Other
    // notifications take the base class's route.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            ++reflected;
            return TRUE;
        }
        return CButton::OnChildNotify(message, wParam, lParam, result);
    }
};

class CCommandParent : public CRecordingParent {
public:
    using CRecordingParent::CRecordingParent;
    std::vector<std::pair<int, int>> commands;
    // The low word of wParam is the control id and the high word the notification code, so a click
    // on button 11 is stored as {11, BN_CLICKED}.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
};

TEST_F(WindowLayerTest, SendMessageIsSynchronousAndClicksReachTheParentUnlessReflected) {
    // Declared before the two buttons, so it is destroyed after them and they never outlive their
    // parent.
    CCommandParent host(RECT{60, 60, 300, 200});
    host.SendMessage(WM_USER + 7, 1, 2);
    // No events are processed between the send and this check, so the message must have been
    // handled before SendMessage returned. The assertion also guards the index on the next line.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], (CRecordedMessage{WM_USER + 7, 1, 2}));

    CButton plain;
    ASSERT_TRUE(plain.Create(u"Plain", WS_CHILD | WS_VISIBLE, RECT{5, 5, 80, 30}, &host, 11));
    CReflectingButton reflecting;
    ASSERT_TRUE(reflecting.Create(u"Own", WS_CHILD | WS_VISIBLE, RECT{90, 5, 170, 30}, &host, 12));
    QTest::mouseClick(plain.Widget(), Qt::LeftButton);
    QTest::mouseClick(reflecting.Widget(), Qt::LeftButton);
    // Both buttons were clicked, but the second one consumed its own notification, so only id 11
    // arrives here.
    EXPECT_EQ(host.commands, (std::vector<std::pair<int, int>>{{11, BN_CLICKED}}));
    EXPECT_EQ(reflecting.reflected, 1);
    EXPECT_EQ(plain.GetDlgCtrlID(), 11);
    EXPECT_EQ(plain.GetParent(), &host);
    EXPECT_EQ(host.GetDlgItem(12), &reflecting);
}

TEST_F(WindowLayerTest, CaptureFollowsSetAndReleaseAndEndsWithTheWindow) {
    // Allocated on the heap so that the end of the window and the end of the C++ object are two
    // separate steps, with checks in between.
    auto* popup = new CRecordingParent(RECT{100, 100, 200, 200});
    EXPECT_EQ(GetCapture(), nullptr);
    popup->SetCapture();
    EXPECT_EQ(GetCapture(), popup->m_hWnd);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    // Captured a second time so that the destruction below has a capture to end; the first one was
    // already released by hand.
    popup->SetCapture();
    // Copied beforehand so that the old handle can still be tested after DestroyWindow without
    // relying on the object's member.
    HWND h = popup->m_hWnd;
    popup->DestroyWindow();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(IsWindow(h));
    delete popup;
}

// Sees what the message loop shows it first and what it is sent; eats keys when told to.
class CWatchingWindow : public CWnd {
public:
    std::vector<UINT> preTranslated;
    std::vector<UINT> received;
    bool eatKeys = false;
    // The message is recorded before the decision, so an eaten key still counts as pre-translated.
    // TRUE stops delivery, and only key-down messages can be stopped this way.
    BOOL PreTranslateMessage(MSG* msg) override {
        preTranslated.push_back(msg->message);
        return eatKeys && msg->message == WM_KEYDOWN;
    }
    // Records the message and then passes it on, so the window behaves as usual while it is being
    // watched.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        received.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    size_t Seen(UINT message) const {
        return static_cast<size_t>(std::count(received.begin(), received.end(), message));
    }
    size_t PreTranslated(UINT message) const {
        return static_cast<size_t>(std::count(preTranslated.begin(), preTranslated.end(), message));
    }
};

TEST_F(WindowLayerTest, InputIsPreTranslatedUpToTheTopWindowAndReleasedCaptureIsTold) {
    CWatchingWindow top;
    ASSERT_TRUE(
        top.CreateEx(0, u"Watch", u"Top", WS_OVERLAPPED | WS_VISIBLE, RECT{60, 60, 300, 200}, nullptr, 0));
    CWatchingWindow child;
    ASSERT_TRUE(child.CreateEx(0, u"Watch", u"", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 60}, &top, 5));

    // A key aimed at the child is shown to the child and to its top window before the child's
    // procedure gets it. The child must see it exactly once, while for the top window only a lower
    // bound is checked.
    QTest::keyClick(child.Widget(), Qt::Key_A);
    EXPECT_EQ(child.PreTranslated(WM_KEYDOWN), 1u);
    EXPECT_GE(top.PreTranslated(WM_KEYDOWN), 1u);
    EXPECT_EQ(child.Seen(WM_KEYDOWN), 1u);

    // The top window eats the key before the child's procedure sees it.
    top.eatKeys = true;
    // The child's pre-translate count rises from 1 to 2, yet its received count stays at 1: the
    // child is asked first, and the top window can still stop the message afterwards.
    QTest::keyClick(child.Widget(), Qt::Key_B);
    EXPECT_EQ(child.PreTranslated(WM_KEYDOWN), 2u);
    EXPECT_EQ(child.Seen(WM_KEYDOWN), 1u);

    // eatKeys is still on, but it concerns key-down messages alone, so the click reaches the
    // child.
    QTest::mouseClick(child.Widget(), Qt::LeftButton);
    EXPECT_EQ(child.PreTranslated(WM_LBUTTONDOWN), 1u);
    EXPECT_GE(top.PreTranslated(WM_LBUTTONDOWN), 1u);
    EXPECT_EQ(child.Seen(WM_LBUTTONDOWN), 1u);

    // Taking the capture sends the child no WM_CAPTURECHANGED. Releasing it sends exactly one, to
    // the window that held it and not to its parent.
    child.SetCapture();
    EXPECT_EQ(child.Seen(WM_CAPTURECHANGED), 0u);
    ReleaseCapture();
    EXPECT_EQ(child.Seen(WM_CAPTURECHANGED), 1u);
    EXPECT_EQ(top.Seen(WM_CAPTURECHANGED), 0u);
}

TEST_F(WindowLayerTest, MetricsScaleWithTheResolutionAndColoursComeFromThePalette) {
    struct Case {
        int dpi, thumb;
    };
    // Scroll thumbs scale as 17 * dpi / 96, rounded to nearest: 120 gives 21.25 and so 21, 144
    // gives 25.5 and so 26. Edges and borders keep their size at all four resolutions.
    for (const Case& c : {Case{96, 17}, Case{120, 21}, Case{144, 26}, Case{192, 34}}) {
        SetSystemDpi(c.dpi);
        EXPECT_EQ(GetSystemDpi(), c.dpi);
        EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
        EXPECT_EQ(GetSystemMetrics(SM_CYEDGE), 2);
        EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
        EXPECT_EQ(GetSystemMetrics(SM_CXHTHUMB), c.thumb);
        EXPECT_EQ(GetSystemMetrics(SM_CYVTHUMB), c.thumb);
    }
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
    // The expected colours are read from the live palette instead of being written out, so the
    // test holds under whatever theme the platform supplies.
    const QColor face = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(face.red(), face.green(), face.blue()));
    const QColor window = QApplication::palette().color(QPalette::Base);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(window.red(), window.green(), window.blue()));
    NONCLIENTMETRICSW metrics;
    SetSystemDpi(144);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    // 9 * 144 / 72 is 18. The minus sign marks a character height, not a cell height.
    EXPECT_EQ(metrics.lfMessageFont.lfHeight, -18); // 9 points at 144 dpi
}

TEST_F(WindowLayerTest, DialogUnitsFollowTheTemplateFontsBaseUnits) {
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height. So 54 * 6 / 4 gives 81, and 22 * 13 / 8 gives 35.75, which rounds to 36.
    const RECT r = DialogUnitsToPixels(RECT{4, 8, 54, 22}, SIZE{6, 13});
    EXPECT_EQ(r.left, 6);
    EXPECT_EQ(r.top, 13);
    EXPECT_EQ(r.right, 81);
    EXPECT_EQ(r.bottom, 36);
    const CDialogTemplate tmpl{1, 0, 0, 0, 100, 50, u"T", 8, u"MS Sans Serif", nullptr, 0};
    SetSystemDpi(96);
    const LOGFONTW at96 = DialogFont(tmpl);
    SetSystemDpi(144);
    const LOGFONTW at144 = DialogFont(tmpl);
    // 8 points at 96 dpi are 10.67 pixels, rounded to 11, and at 144 dpi exactly 16.
    EXPECT_EQ(at96.lfHeight, -11);
    EXPECT_EQ(at144.lfHeight, -16);
    const SIZE b96 = DialogBaseUnits(at96);
    const SIZE b144 = DialogBaseUnits(at144);
    // Only lower bounds are checked, because the real font metrics depend on the fonts installed
    // on the machine.
    EXPECT_GT(b96.cx, 3);
    EXPECT_GT(b96.cy, 10);
    // Half again as large, give or take rounding of the font's own metrics.
    EXPECT_NEAR(b144.cy, b96.cy * 3 / 2, 2);
    EXPECT_NEAR(b144.cx, b96.cx * 3 / 2, 2);
}

// Positions and sizes are in dialog units, as x, y, width and height. The ids 100 to 102 tie the
// rows to DoDataExchange and to the lookups in the modal test, so they have to change together.
const CDialogItem kItems[] = {
    {WC_EDIT, u"", 100, 5, 5, 60, 12, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {WC_EDIT, u"", 101, 5, 20, 60, 12, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTON, u"Flag", 102, 5, 35, 60, 10, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"OK", IDOK, 70, 5, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"Cancel", IDCANCEL, 70, 22, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
};
// The last number is the count of rows in kItems and must be kept equal to it by hand. The caption
// is also what the modal test waits for.
const CDialogTemplate kTemplate{2, WS_POPUP | WS_CAPTION, 0,      0, 125, 50, u"Exchange",
                                8, u"MS Sans Serif",      kItems, 5};

class CExchangeDialog : public CDialog {
public:
    // The template is handed over by address; it lives at namespace scope and so outlasts every
    // dialog.
    CExchangeDialog() : CDialog(&kTemplate) {}
    CString text = u"hello";
    int number = 42;
    int flag = 1;
    // The same three calls run in both directions: they fill the controls from the members when
    // the dialog opens and read them back on OK. The direction is carried by dx.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, 100, text);
        DDX_Text(dx, 101, number);
        DDX_Check(dx, 102, flag);
    }
};

TEST_F(WindowLayerTest, ModalDialogExchangesDataAndRefusesNonIntegers) {
    struct Case {
        const char* typed;
        bool accepted;
        int value;
    };
    // Blanks around the number and a leading sign are accepted, and the limits of a 32-bit int
    // mark the boundary: 2147483647 passes, 2147483648 does not. In refused rows the value is a
    // filler that no check reads.
    const Case cases[] = {
        {"17", true, 17},
        {"  -5 ", true, -5},
        {"+8", true, 8},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0},
        {"", false, 0},
        {"12a", false, 0},
        {"1 2", false, 0},
        {"-", false, 0},
        {"0x10", false, 0},
        {"3.5", false, 0},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so the members start again at "hello", 42 and 1.
        CExchangeDialog dialog;
        bool refused = false;
        // Has to be registered before DoModal, which blocks until the dialog closes. The reference
        // captures stay valid because the action runs inside that call, within the same pass of
        // the loop.
        WhenModal(
            "QDialog",
            [&](QWidget* w) {
                EXPECT_EQ(qobject_cast<QLineEdit*>(FindChildById(w, 100))->text(), QStringLiteral("hello"));
                EXPECT_EQ(qobject_cast<QLineEdit*>(FindChildById(w, 101))->text(), QStringLiteral("42"));
                auto* number = qobject_cast<QLineEdit*>(FindChildById(w, 101));
                number->setText(QString::fromLatin1(c.typed));
                QWidget* flag = FindChildById(w, 102);
                // The click lands near the left edge, on the box itself, because the empty space
                // to the right of a check box's label need not react. It turns the flag from 1 to
                // 0.
                QTest::mouseClick(flag, Qt::LeftButton, {}, QPoint(6, flag->height() / 2));
                if (!c.accepted) {
                    // Set up before Return is pressed: the message box opens inside that key press
                    // and would block it if nothing were waiting to close it.
                    WhenModal("QMessageBox", [&](QWidget* m) {
                        refused = true;
                        static_cast<QMessageBox*>(m)->accept();
                    });
                }
                // Return presses the default button, OK, which starts the read back from the
                // controls.
                QTest::keyClick(number, Qt::Key_Return);
                // Still visible means the input was refused. The focus must then be back on the
                // offending field, and Escape ends the dialog so that DoModal can return.
                if (w->isVisible()) {
                    EXPECT_EQ(w->focusWidget(), number);
                    QTest::keyClick(w, Qt::Key_Escape);
                }
            },
            5000, QStringLiteral("Exchange"));
        const INT_PTR result = dialog.DoModal();
        // The message box must appear for refused text and must not appear for accepted text.
        EXPECT_EQ(refused, !c.accepted) << c.typed;
        if (c.accepted) {
            EXPECT_EQ(result, IDOK) << c.typed;
            EXPECT_EQ(dialog.number, c.value) << c.typed;
            EXPECT_EQ(dialog.flag, 0);
        } else {
            EXPECT_EQ(result, IDCANCEL) << c.typed;
            // A refused entry leaves the member at its starting value, not at a partly parsed one
            // such as 12 from "12a".
            EXPECT_EQ(dialog.number, 42) << c.typed;
        }
    }
}

TEST_F(WindowLayerTest, SortedComboInsertsInOrderAndFindsByPrefixWrapping) {
    CComboBox sorted;
    ASSERT_TRUE(
        sorted.SubclassWindow(Make(WC_COMBOBOX, CBS_DROPDOWNLIST | CBS_SORT, RECT{5, 5, 150, 100}, 1)));
    // Added out of order and in mixed case, to show that sorting ignores case and that a shorter
    // string comes before a longer one it begins.
    for (const char16_t* s : {u"delta", u"Alpha", u"charlie", u"bravo", u"alpha two"}) {
        sorted.AddString(s);
    }
    std::vector<std::string> items;
    for (int i = 0; i < sorted.GetCount(); ++i) {
        CString t;
        sorted.GetLBText(i, t);
        items.push_back(t.ToUtf8());
    }
    EXPECT_EQ(items, (std::vector<std::string>{"Alpha", "alpha two", "bravo", "charlie", "delta"}));
    EXPECT_EQ(sorted.GetCurSel(), CB_ERR) << "adding entries selects none";
    // A start index of -1 searches from the first entry.
    EXPECT_EQ(sorted.FindString(-1, u"ALPHA"), 0);
    EXPECT_EQ(sorted.FindString(0, u"alpha"), 1) << "the search starts after the start index";
    // Entries 2, 3 and 4 do not match, so the search goes on from the top and finds entry 0.
    EXPECT_EQ(sorted.FindString(1, u"alpha"), 0) << "and wraps round";
    EXPECT_EQ(sorted.SelectString(-1, u"zulu"), CB_ERR);
    EXPECT_EQ(sorted.SelectString(-1, u"ch"), 3);
    EXPECT_EQ(sorted.GetCurSel(), 3);
    int data = 5;
    sorted.SetItemDataPtr(2, &data);
    EXPECT_EQ(sorted.GetItemDataPtr(2), &data);
    // An index out of range does more than fail: it also clears the selection, which was 3.
    EXPECT_EQ(sorted.SetCurSel(99), CB_ERR);
    EXPECT_EQ(sorted.GetCurSel(), -1);

    // Without CBS_SORT the entries keep the order in which they were added, so "b" stays first.
    CComboBox plain;
    ASSERT_TRUE(plain.SubclassWindow(Make(WC_COMBOBOX, CBS_DROPDOWNLIST, RECT{5, 40, 150, 140}, 2)));
    plain.AddString(u"b");
    plain.AddString(u"a");
    CString first;
    plain.GetLBText(0, first);
    EXPECT_EQ(first, CString(u"b"));
    // A change by the user is announced; one by the program is not.
    plain.SetCurSel(0);
    auto* combo = qobject_cast<QComboBox*>(plain.Widget());
    // The key only moves the selection, from 0 to 1, if the combo box has the focus.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(plain.GetCurSel(), 1);
}

TEST_F(WindowLayerTest, ListViewRowsSelectionAndStates) {
    CListCtrl list;
    ASSERT_TRUE(
        list.SubclassWindow(Make(WC_LISTVIEW, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_BORDER,
                                 RECT{5, 5, 300, 200}, 287)));
    list.InsertColumn(0, u"A", LVCFMT_LEFT, 50);
    list.InsertColumn(1, u"B", LVCFMT_LEFT, 60);
    EXPECT_EQ(list.GetColumnWidth(1), 60);
    for (int i = 0; i < 5; ++i) {
        CString t;
        t.Format(u"r%d", i);
        EXPECT_EQ(list.InsertItem(i, t), i);
        list.SetItemText(i, 1, t + u"b");
    }
    // The return value is the row actually used, here 5 because rows 0 to 4 exist.
    EXPECT_EQ(list.InsertItem(99, u"end"), 5) << "an index past the end appends";
    EXPECT_EQ(list.GetItemText(2, 1), CString(u"r2b"));
    EXPECT_EQ(list.GetFirstSelectedItemPosition(), nullptr);
    // Row 4 is selected before row 1, so the walk below shows that the selection is listed in row
    // order and not in the order of selecting. The last argument is the mask of the state bits to
    // change.
    list.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    std::vector<int> selected;
    for (POSITION p = list.GetFirstSelectedItemPosition(); p;) {
        // Returns the current row and moves p on to the next selected one; p becomes null after
        // the last, which ends the loop.
        selected.push_back(list.GetNextSelectedItem(p));
    }
    EXPECT_EQ(selected, (std::vector<int>{1, 4}));
    EXPECT_EQ(list.GetSelectedCount(), 2u);
    EXPECT_EQ(list.GetItemState(1, LVIS_FOCUSED), LVIS_FOCUSED);
    EXPECT_EQ(list.GetItemState(4, LVIS_FOCUSED), 0u);
    list.DeleteItem(1);
    // Deleting row 1 moves the later rows up by one, so "r2" is now found at index 1.
    EXPECT_EQ(list.GetItemText(1, 0), CString(u"r2"));
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(WindowLayerTest, UpDownStepsItsBuddyWithinTheRange) {
    // Must be created before the arrows: UDS_AUTOBUDDY takes the control just before the up-down
    // control as its buddy.
    CreateControl(WC_EDIT, u"18", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, RECT{5, 5, 75, 25},
                  parent->m_hWnd, 10);
    // The empty rectangle is enough because the control places itself against its buddy.
    HWND ud = CreateControl(UPDOWN_CLASS, u"",
                            WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY |
                                UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                            0, RECT{0, 0, 0, 0}, parent->m_hWnd, 11);
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.SubclassWindow(ud));
    spin.SetRange32(0, 20);
    auto* edit = qobject_cast<QLineEdit*>(spin.GetBuddy()->Widget());
    ASSERT_NE(edit, nullptr);
    // The arrows sit at the buddy's right end, and the buddy gave up their width.
    EXPECT_EQ(edit->geometry().right() + 1, spin.Widget()->geometry().left());
    // The edit was created from x = 5 to 75, so its last pixel was 74; the pair together still
    // ends there.
    EXPECT_EQ(spin.Widget()->geometry().right(), 74);
    QWidget* arrows = spin.Widget();
    // Clicks near the top edge hit the upper arrow. From 18 the four clicks give 19 and 20, and
    // then the range holds the value at 20.
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, 2));
    }
    EXPECT_EQ(edit->text(), QStringLiteral("20"));
    // UDS_ARROWKEYS lets the arrow keys step the value while the edit has the focus.
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), QStringLiteral("19"));
    QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, arrows->height() - 2));
    EXPECT_EQ(edit->text(), QStringLiteral("18"));
    // Typed text beyond the range stays until an arrow is used.
    edit->setText(QStringLiteral("500"));
    EXPECT_EQ(edit->text(), QStringLiteral("500"));
    // The typed 500 is brought back into the range by the step, so the result is 20 and not 501.
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), QStringLiteral("20"));
}

} // namespace
