// The property sheet of CKyvaneExtension::Properties, driven modally with real
// clicks and keys: what is written back on OK and Cancel, the Tracks page, the
// Track dialog, the Settings page and Help.

#include "SheetDriver.h"

#include "KyvaneExtension.h"
#include "Resources.h"
#include "Shell.h"
#include "settings/Presets.h"
#include "ui/ColorPopup.h"
#include "ui/ColorTable.h"
#include "ui/HelpPage.h"
#include "ui/SettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Drives a CKyvaneExtension through its modal property sheet and compares the object's fields
// before and after. RunSheet takes the object and a script that works the open sheet, finding
// controls by numeric id or button text. A step that opens another modal dialog blocks until that
// dialog closes, so the script for the inner dialog is queued first, with OnTrackDialog or
// WhenModal, and its results are read after the click. Tracks are stored as bar-separated strings,
// which the tests trace through the list and back. Snapshot flattens the object to text, so one
// comparison shows an unwanted change in the fields it lists.
std::string Snapshot(const CKyvaneExtension& o) {
    CString s;
    for (const CString& t : o.tracks) {
        s += t + u"\n";
    }
    s.AppendFormat(u"%s|%s|%d|%d|%d|", o.fontName.GetString(), o.brandText.GetString(), o.fontSize, o.layout,
                   o.preset);
    for (COLORREF c : {o.glassColor, o.textMainColor, o.playlistColor, o.textMutedColor, o.trackColor,
                       o.accentPrimaryColor, o.accentSecondaryColor, o.ambientBaseColor,
                       o.accentTertiaryColor, o.shadowColor}) {
        s.AppendFormat(u"%x,", c);
    }
    for (int v : {o.spacing, o.borderWidth, o.borderRadius, o.coverSize, o.controlSize, o.controlRadius,
                  o.padding, o.trackPaddingX, o.trackPaddingY, o.shadowOffsetX, o.shadowOffsetY, o.shadowBlur,
                  o.shadowAlpha, o.glassOpacity, o.barThickness, o.displayMode}) {
        s.AppendFormat(u"%d,", v);
    }
    for (int v : o.visible) {
        s.AppendFormat(u"%d", v);
    }
    // The pairs come in the map's own order, unsorted, so a snapshot is meant for comparing one
    // object with itself, not two maps filled in different ways.
    POSITION pos = o.breakpointData.GetStartPosition();
    while (pos) {
        CString key, value;
        o.breakpointData.GetNextAssoc(pos, key, value);
        s += u"\n" + key + u"=" + value;
    }
    return s.ToUtf8();
}

// A key that was never filed leaves the value empty, so a missing entry reads as an empty string.
CString Breakpoint(const CKyvaneExtension& o, const char16_t* key) {
    CString value;
    o.breakpointData.Lookup(key, value);
    return value;
}

// Null once the popup has closed, because hidden widgets are skipped.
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

// Opens the picker's popup and clicks the cell, as a user picks a colour by hand.
void PickCell(const CSheetDriver& d, int pickerId, int cell) {
    d.Click(d.Control(pickerId));
    CColorPopup* popup = FindPopup();
    // A fatal assertion leaves just this function; the calling script goes on with its next step.
    ASSERT_NE(popup, nullptr);
    const CRect r = popup->CellRect(cell);
    const QPoint center((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The pointer reaches the cell before the button goes down, as it does with a real mouse.
    QTest::mouseMove(popup->Widget(), center);
    QTest::mouseClick(popup->Widget(), Qt::LeftButton, {}, center);
    ProcessEvents();
}

// Null when the control is not backed by a CColorPicker. Callers use the result unchecked, so pass
// a picker's id from a page already shown.
CColorPicker* Picker(const CSheetDriver& d, int id) {
    return dynamic_cast<CColorPicker*>(CWnd::FromHandlePermanent(WindowOfWidget(d.Control(id))));
}

QTreeWidget* List(const CSheetDriver& d) {
    return d.As<QTreeWidget>(287);
}

// The item's rectangle is in viewport coordinates, which is why the click goes to the viewport and
// not to the tree itself. The row must exist. With ControlModifier the row is added to the
// selection instead of replacing it.
void ClickRow(const CSheetDriver& d, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTreeWidget* list = List(d);
    const QRect r = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, r.center());
    ProcessEvents();
}

// Row numbers come in list order, whatever order the rows were clicked in, so tests can compare
// against a fixed ascending list.
std::vector<int> SelectedRows(const CSheetDriver& d) {
    std::vector<int> rows;
    QTreeWidget* list = List(d);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->isSelected()) {
            rows.push_back(i);
        }
    }
    return rows;
}

// The cells are file name, title, artist and cover. The cover column has no width, but its text
// can still be read here.
QStringList Row(const CSheetDriver& d, int row) {
    QStringList texts;
    QTreeWidgetItem* item = List(d)->topLevelItem(row);
    for (int c = 0; c < 4; ++c) {
        texts << item->text(c);
    }
    return texts;
}

// Runs the script on the Track dialog once it is up.
void OnTrackDialog(std::function<void(QWidget*)> script) {
    // The title is given as well as the class, because QDialog alone could also fit a different
    // dialog.
    WhenModal("QDialog", std::move(script), 5000, QStringLiteral("Track"));
}

// The marker tells a missing control from an empty box, and a comparison then fails with readable
// text instead of a null access.
QString BoxText(QWidget* dialog, int id) {
    auto* e = qobject_cast<QLineEdit*>(FindControl(dialog, id));
    return e ? e->text() : QStringLiteral("<none>");
}

// Replaces the old text through key events, as a user would. The separate Delete matters for an
// empty text: typing nothing over a selection would leave the old content in place.
void TypeInto(QWidget* dialog, int id, const QString& text) {
    auto* e = qobject_cast<QLineEdit*>(FindControl(dialog, id));
    ASSERT_NE(e, nullptr);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// If the click opens a modal dialog, this returns after that dialog has closed, so a caller may
// check its effects on the next line.
void ClickIn(QWidget* dialog, int id) {
    QTest::mouseClick(FindControl(dialog, id), Qt::LeftButton);
    ProcessEvents();
}

// GoogleTest builds a new fixture for each test, so each starts from a default object. Tests lean
// on those defaults: five tracks, and all sixteen visibility flags set.
class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallFixtureFonts();
        // Fixes the resolution before a sheet is built, so sizes do not depend on the machine
        // running the test.
        SetSystemDpi(96);
    }
    void TearDown() override {
        // A script whose dialog never opened is still queued here, as in the tests that expect no
        // dialog; left alone it could act on a later test's dialog.
        CancelPendingModalActions();
        // The help test installs a launcher that refers to its own local variables, so it must not
        // outlive that test.
        SetShellLauncher(nullptr);
        SetSystemDpi(0);
        ProcessEvents();
    }
    CWatchdog watchdog{60};
    CKyvaneExtension object;
};

TEST_F(PropertySheetTest, CancelAndEscapeAfterEditingBothPagesChangeNothing) {
    // A named preset with a colour that differs from it, and a font size not yet filed:
    // ApplyPreset or StoreBreakpointData would each change the snapshot.
    object.preset = 1;
    object.glassColor = RGB(1, 2, 3);
    object.fontSize = 17;
    for (bool escape : {false, true}) {
        // Taken anew in each pass, since both passes use the same object.
        const std::string before = Snapshot(object);
        RunSheet(object, [&](CSheetDriver& d) {
            ClickRow(d, 0);
            d.ClickButton(QStringLiteral("Remove"));
            ASSERT_EQ(List(d)->topLevelItemCount(), 4);
            d.ShowPage(1);
            d.Type(5088, QStringLiteral("7"));
            // Choosing a preset recolours the pickers, so cancelling has to discard that change
            // too, along with the typed border width and the picked shadow.
            d.Choose(5097, QStringLiteral("Light"));
            PickCell(d, 153, 5);
            if (escape) {
                QTest::keyClick(d.sheet, Qt::Key_Escape);
            } else {
                d.ClickButton(QStringLiteral("Cancel"));
            }
        });
        EXPECT_EQ(Snapshot(object), before) << (escape ? "Escape" : "Cancel");
    }
}

// The Settings page is never shown here, so its fields must come through OK as they were, even the
// out-of-range layout and the font that is not installed. The tracks are still rewritten, the
// preset still applied and the font size still filed.
TEST_F(PropertySheetTest, OkWithoutVisitingSettingsWritesTheCopiesBackAndAppliesAndFiles) {
    object.tracks.RemoveAll();
    object.tracks.Add(u"song.mp3");
    object.preset = 1;
    object.glassColor = RGB(1, 2, 3);
    object.shadowColor = RGB(4, 5, 6);
    object.fontSize = 17;
    object.layout = 2;
    object.fontName = u"Not Installed Face";
    RunSheet(object, [&](CSheetDriver& d) { d.ClickButton(QStringLiteral("OK")); });
    ASSERT_EQ(object.tracks.GetSize(), 1);
    // One field was stored; writing back always gives four, hence the three bars.
    EXPECT_EQ(object.tracks[0], CString(u"song.mp3|||"));
    // As a COLORREF this is red 0x0A, green 0x0C, blue 0x12.
    EXPECT_EQ(object.glassColor, 0x120C0Au) << "ApplyPreset ran with Midnight";
    EXPECT_EQ(object.shadowColor, RGB(4, 5, 6));
    // The first number is the font size set above, 17, filed under the key -1.
    EXPECT_EQ(Breakpoint(object, u"-1"), CString(u"17|30|15|15|40|280")) << "StoreBreakpointData ran";
    EXPECT_EQ(object.layout, 2) << "the page was never shown";
    EXPECT_EQ(object.preset, 1);
    EXPECT_EQ(object.fontName, CString(u"Not Installed Face"));

    // An unknown preset number is likewise left alone while the Settings page stays unvisited;
    // showing that page would turn it into 0.
    object.preset = 9;
    RunSheet(object, [&](CSheetDriver& d) { d.ClickButton(QStringLiteral("OK")); });
    EXPECT_EQ(object.preset, 9);
    EXPECT_EQ(object.layout, 2);
}

// On OK a named preset overwrites the glass colour, while Custom keeps the picked one. The shadow
// is in no preset, so it survives in both cases. The cell numbers come to 61 and 85.
TEST_F(PropertySheetTest, NamedPresetWinsOverAHandPickedColourButTheShadowSurvives) {
    const int glassCell = 4 * 14 + 5;  // Red
    const int shadowCell = 6 * 14 + 1; // Dodger Blue
    struct Case {
        const char* preset;
        COLORREF glass;
    };
    const Case cases[] = {{"Midnight", 0x120C0A}, {"Custom", kNamedColors[glassCell].color}};
    for (const Case& c : cases) {
        // A new object per case keeps the colours of the Midnight pass out of the Custom pass.
        CKyvaneExtension o;
        RunSheet(o, [&](CSheetDriver& d) {
            d.ShowPage(1);
            d.Choose(5097, QString::fromLatin1(c.preset));
            PickCell(d, 151, glassCell);
            PickCell(d, 153, shadowCell);
            // Until OK the picker still shows the hand-picked colour, even under Midnight; the
            // preset wins when the sheet is applied.
            EXPECT_EQ(Picker(d, 151)->GetColor(), kNamedColors[glassCell].color);
            d.ClickButton(QStringLiteral("OK"));
        });
        EXPECT_EQ(o.glassColor, c.glass) << c.preset;
        EXPECT_EQ(o.shadowColor, kNamedColors[shadowCell].color) << c.preset;
        EXPECT_EQ(o.preset, QString::fromLatin1(c.preset) == QStringLiteral("Midnight") ? 1 : 0);
    }
}

TEST_F(PropertySheetTest, TracksPageShowsAndStoresEntries) {
    // The strings put into the object, the cells the list must show for them, and the strings
    // expected after OK.
    struct Case {
        std::vector<CString> stored;
        std::vector<QStringList> rows;
        std::vector<CString> after;
    };
    // Loading keeps the first four fields and fills missing ones with empty text:
    // "u|t|a|c|extra|more" loses its last two fields, and "u|t|a" gains a closing bar. An empty
    // list stays empty.
    const Case cases[] = {
        {{}, {}, {}},
        {{u"C:\\music\\song.mp3"}, {{"C:\\music\\song.mp3", "", "", ""}}, {u"C:\\music\\song.mp3|||"}},
        {{u"u|t|a|c|extra|more"}, {{"u", "t", "a", "c"}}, {u"u|t|a|c"}},
        {{u"u|t|a"}, {{"u", "t", "a", ""}}, {u"u|t|a|"}},
    };
    for (const Case& c : cases) {
        object.tracks.RemoveAll();
        for (const CString& t : c.stored) {
            object.tracks.Add(t);
        }
        RunSheet(object, [&](CSheetDriver& d) {
            QTreeWidget* list = List(d);
            // Stops the script on a wrong count, since the rows are read by index below.
            ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(c.rows.size()));
            for (size_t i = 0; i < c.rows.size(); ++i) {
                EXPECT_EQ(Row(d, static_cast<int>(i)), c.rows[i]);
            }
            d.ClickButton(QStringLiteral("OK"));
        });
        ASSERT_EQ(object.tracks.GetSize(), static_cast<INT_PTR>(c.after.size()));
        for (size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(object.tracks[static_cast<INT_PTR>(i)], c.after[i]);
        }
    }
}

TEST_F(PropertySheetTest, TracksPageColumnsAndFullRowSelection) {
    RunSheet(object, [&](CSheetDriver& d) {
        QTreeWidget* list = List(d);
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Filename"));
        EXPECT_EQ(list->headerItem()->text(3), QStringLiteral("Image"));
        // Integer division: a list 304 wide gives three columns of 100.
        const int third = (list->width() - 4) / 3;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(list->header()->sectionSize(c), third);
        }
        // The image column is collapsed to nothing rather than removed, so it still carries the
        // cover text that OK writes back.
        EXPECT_EQ(list->header()->sectionSize(3), 0);
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        d.ClickButton(QStringLiteral("Cancel"));
    });
}

class TracksRowsTest : public PropertySheetTest {
protected:
    // Empties the list before filling it, so a test may call this again midway to undo what an
    // earlier sheet stored. Track 2 becomes "f2|t2|a2|c2".
    void SetUp() override {
        PropertySheetTest::SetUp();
        object.tracks.RemoveAll();
        for (int i = 0; i < 6; ++i) {
            CString t;
            t.Format(u"f%d|t%d|a%d|c%d", i, i, i, i);
            object.tracks.Add(t);
        }
    }
    // Two characters are enough to tell the tracks apart, as the numbers stay below ten.
    std::vector<std::string> Firsts() const {
        std::vector<std::string> f;
        for (const CString& t : object.tracks) {
            f.push_back(t.Left(2).ToUtf8());
        }
        return f;
    }
};

// With rows 2 and 5 selected, Move Up and Edit act on the first selected row alone, while Remove
// takes both.
TEST_F(TracksRowsTest, TwoSelectedRowsMoveUpEditAndRemove) {
    RunSheet(object, [&](CSheetDriver& d) {
        ClickRow(d, 2);
        ClickRow(d, 5, Qt::ControlModifier);
        ASSERT_EQ(SelectedRows(d), (std::vector<int>{2, 5}));
        d.ClickButton(QStringLiteral("Move Up"));
        EXPECT_EQ(Row(d, 1)[0], QStringLiteral("f2"));
        // The selection follows the moved track from row 2 to row 1, and row 5 stays selected
        // where it is.
        EXPECT_EQ(SelectedRows(d), (std::vector<int>{1, 5}));
        EXPECT_EQ(List(d)->currentItem(), List(d)->topLevelItem(1));
        d.ClickButton(QStringLiteral("OK"));
    });
    EXPECT_EQ(Firsts(), (std::vector<std::string>{"f0", "f2", "f1", "f3", "f4", "f5"}));

    // Restores the six tracks in their first order, because the OK above stored the moved list.
    SetUp();
    RunSheet(object, [&](CSheetDriver& d) {
        ClickRow(d, 2);
        ClickRow(d, 5, Qt::ControlModifier);
        QStringList seen;
        OnTrackDialog([&](QWidget* t) {
            // Reads file name, title, artist and cover in the order of the list's columns; Escape
            // then closes the dialog without changing the track.
            seen = {BoxText(t, 5022), BoxText(t, 5024), BoxText(t, 5027), BoxText(t, 5025)};
            QTest::keyClick(t, Qt::Key_Escape);
        });
        d.ClickButton(QStringLiteral("Edit..."));
        EXPECT_EQ(seen, (QStringList{"f2", "t2", "a2", "c2"}));
        // A double-click on a row selects and edits it; one on the empty part first clears the
        // selection (as the list view does), so there is nothing to edit.
        seen.clear();
        // Queued again for the next opening, before the double-click that causes it.
        OnTrackDialog([&](QWidget* t) {
            seen = {BoxText(t, 5022)};
            QTest::keyClick(t, Qt::Key_Escape);
        });
        QTreeWidget* list = List(d);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualItemRect(list->topLevelItem(4)).center());
        ProcessEvents();
        EXPECT_EQ(seen, QStringList{"f4"});
        seen.clear();
        bool opened = false;
        OnTrackDialog([&](QWidget* t) {
            opened = true;
            QTest::keyClick(t, Qt::Key_Escape);
        });
        // Ten pixels above the viewport's bottom edge lies below the sixth row, on the empty part.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(40, list->viewport()->height() - 10));
        // The wait gives a wrongly opened dialog time to appear before the flag is checked.
        ProcessEvents(100);
        EXPECT_FALSE(opened);
        EXPECT_TRUE(SelectedRows(d).empty());
        ClickRow(d, 2);
        ClickRow(d, 5, Qt::ControlModifier);
        d.ClickButton(QStringLiteral("Remove"));
        EXPECT_EQ(List(d)->topLevelItemCount(), 4);
        d.ClickButton(QStringLiteral("OK"));
    });
    // Tracks 2 and 5 are gone and the rest keep their order.
    EXPECT_EQ(Firsts(), (std::vector<std::string>{"f0", "f1", "f3", "f4"}));
}

// The first row cannot go up nor the last one down, and with nothing selected the four row buttons
// have no effect. Remove All, tried in a second sheet, needs no selection.
TEST_F(TracksRowsTest, MovesAtTheEndsAndWithoutSelectionDoNothing) {
    RunSheet(object, [&](CSheetDriver& d) {
        ClickRow(d, 0);
        d.ClickButton(QStringLiteral("Move Up"));
        ClickRow(d, 5);
        d.ClickButton(QStringLiteral("Move Down"));
        // Drops the selection left by the click on row 5; the buttons below would otherwise act on
        // that row.
        List(d)->clearSelection();
        bool dialogSeen = false;
        OnTrackDialog([&](QWidget* t) {
            dialogSeen = true;
            QTest::keyClick(t, Qt::Key_Escape);
        });
        for (const char* b : {"Move Up", "Move Down", "Edit...", "Remove"}) {
            d.ClickButton(QString::fromLatin1(b));
        }
        ProcessEvents(100);
        EXPECT_FALSE(dialogSeen);
        EXPECT_EQ(List(d)->topLevelItemCount(), 6);
        d.ClickButton(QStringLiteral("OK"));
    });
    EXPECT_EQ(Firsts(), (std::vector<std::string>{"f0", "f1", "f2", "f3", "f4", "f5"}));
    RunSheet(object, [&](CSheetDriver& d) {
        d.ClickButton(QStringLiteral("Remove All"));
        EXPECT_EQ(List(d)->topLevelItemCount(), 0);
        d.ClickButton(QStringLiteral("OK"));
    });
    EXPECT_EQ(object.tracks.GetSize(), 0);
}

// Cancel discards the typed name and leaves six rows. OK on an untouched dialog is accepted and
// appends a track of four empty fields, stored as three bars.
TEST_F(TracksRowsTest, AddCancelledAndAddedEmpty) {
    RunSheet(object, [&](CSheetDriver& d) {
        ClickRow(d, 3);
        OnTrackDialog([&](QWidget* t) {
            TypeInto(t, 5022, QStringLiteral("typed.mp3"));
            ClickIn(t, IDCANCEL);
        });
        d.ClickButton(QStringLiteral("Add..."));
        EXPECT_EQ(List(d)->topLevelItemCount(), 6);
        OnTrackDialog([&](QWidget* t) { ClickIn(t, IDOK); });
        d.ClickButton(QStringLiteral("Add..."));
        EXPECT_EQ(List(d)->topLevelItemCount(), 7);
        EXPECT_EQ(SelectedRows(d), std::vector<int>{3}) << "adding keeps the selection";
        d.ClickButton(QStringLiteral("OK"));
    });
    ASSERT_EQ(object.tracks.GetSize(), 7);
    EXPECT_EQ(object.tracks[6], CString(u"|||"));
}

// Bars in a field are stored as typed, without escaping. "f0|A|B|a0|c0" therefore reads back as
// title A, artist B and cover a0. The fifth field c0 falls off, and the next OK stores the
// shortened string for good.
TEST_F(TracksRowsTest, TitleTypedWithABarShiftsTheFieldsNextTime) {
    RunSheet(object, [&](CSheetDriver& d) {
        ClickRow(d, 0);
        OnTrackDialog([&](QWidget* t) {
            TypeInto(t, 5024, QStringLiteral("A|B"));
            // Return in a text box confirms the dialog, like a click on OK.
            QTest::keyClick(FindControl(t, 5024), Qt::Key_Return);
        });
        d.ClickButton(QStringLiteral("Edit..."));
        EXPECT_EQ(Row(d, 0), (QStringList{"f0", "A|B", "a0", "c0"}));
        d.ClickButton(QStringLiteral("OK"));
    });
    EXPECT_EQ(object.tracks[0], CString(u"f0|A|B|a0|c0"));
    RunSheet(object, [&](CSheetDriver& d) {
        EXPECT_EQ(Row(d, 0), (QStringList{"f0", "A", "B", "a0"}));
        d.ClickButton(QStringLiteral("OK"));
    });
    EXPECT_EQ(object.tracks[0], CString(u"f0|A|B|a0"));
}

// 32767 is the default length limit of a QLineEdit, so a box left at that default would cut both
// texts. The cover is 22 + 40000 characters long, the brand text 33000.
TEST_F(PropertySheetTest, LongTextsSurviveTheTrackDialogAndTheBrandTextBox) {
    // A cover given inline as a data address easily runs past 32767 characters.
    const CString cover = CString(u"data:image/png;base64,") + CString(std::u16string(40000, u'A').c_str());
    const CString brand(std::u16string(33000, u'b').c_str());
    object.tracks.RemoveAll();
    object.tracks.Add(u"song.mp3|Title|Artist|" + cover);
    object.brandText = brand;
    RunSheet(object, [&](CSheetDriver& d) {
        ClickRow(d, 0);
        OnTrackDialog([&](QWidget* t) {
            EXPECT_EQ(BoxText(t, 5025).size(), cover.GetLength());
            ClickIn(t, IDOK);
        });
        d.ClickButton(QStringLiteral("Edit..."));
        // The page has to be shown for the brand text to pass through its box; unvisited, the text
        // would prove nothing about the box.
        d.ShowPage(1);
        d.ClickButton(QStringLiteral("OK"));
    });
    ASSERT_EQ(object.tracks.GetSize(), 1);
    // Compared inside EXPECT_TRUE so that a failure does not print some forty thousand characters.
    EXPECT_TRUE(object.tracks[0] == u"song.mp3|Title|Artist|" + cover);
    EXPECT_EQ(object.brandText.GetLength(), brand.GetLength());
}

// The patterns the dialog lists files by, then the filter names as its type box shows them (the first
// one in use).
QStringList ShownFilters(QFileDialog* dialog) {
    // Relies on the object names inside Qt's own file dialog, so it does not work with a native
    // one.
    QStringList shown;
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!types) {
        // Fatal assertions cannot be used in a function that returns a value, so the failure is
        // recorded and the partial list returned, which then also fails the caller's comparison.
        ADD_FAILURE() << "no file type box";
        return shown;
    }
    EXPECT_EQ(types->currentIndex(), 0);
    if (auto* model = dialog->findChild<QFileSystemModel*>()) {
        shown << model->nameFilters().join(u' ');
    } else {
        ADD_FAILURE() << "no file list";
    }
    for (int i = 0; i < types->count(); ++i) {
        shown << types->itemText(i);
    }
    return shown;
}

// Opens the browser three times from one Track dialog: cancelled, confirmed with a file, and
// cancelled again from the cover's button. The typed title and cover must survive each time.
TEST_F(PropertySheetTest, TrackDialogBrowseKeepsTypedTextAndCancelChangesNothing) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "lumifrost-browse-test.mp3";
    // The file is there before the dialog is asked to take its name. The unnamed stream closes at
    // the end of this statement, so the content is written by then.
    std::ofstream(file) << "x";
    object.tracks.RemoveAll();
    RunSheet(object, [&](CSheetDriver& d) {
        OnTrackDialog([&](QWidget* t) {
            TypeInto(t, 5024, QStringLiteral("Typed title"));
            TypeInto(t, 5025, QStringLiteral("https://example.test/cover.png"));
            QStringList filters;
            // Queued from within the Track dialog's own script, so three modal loops are nested
            // here: sheet, track and file dialog.
            WhenModal("QFileDialog", [&](QWidget* f) {
                auto* dialog = static_cast<QFileDialog*>(f);
                filters = ShownFilters(dialog);
                dialog->reject();
            });
            ClickIn(t, 5023);
            EXPECT_EQ(filters, (QStringList{"*.mp3 *.m4a", "Audio Files (*.mp3, *.m4a)", "All Files (*.*)"}));
            // The cancelled browse leaves the file name empty, as it was.
            EXPECT_EQ(BoxText(t, 5022), QString());
            EXPECT_EQ(BoxText(t, 5024), QStringLiteral("Typed title"));
            WhenModal("QFileDialog", [&](QWidget* f) {
                auto* dialog = static_cast<QFileDialog*>(f);
                // The name in the file name box, confirmed with Enter.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                // Set rather than typed: typing would race the dialog's completer popup for Enter.
                name->setFocus();
                name->setText(QString::fromStdString(file.string()));
                QTest::keyClick(name, Qt::Key_Return);
                // If the name was refused, the dialog is closed by hand; otherwise its modal loop
                // would keep the test waiting.
                if (dialog->isVisible()) {
                    ADD_FAILURE() << "the file dialog did not take the name";
                    dialog->reject();
                }
            });
            ClickIn(t, 5023);
            EXPECT_EQ(BoxText(t, 5022), QString::fromStdString(file.string()));
            EXPECT_EQ(BoxText(t, 5024), QStringLiteral("Typed title"));
            EXPECT_EQ(BoxText(t, 5025), QStringLiteral("https://example.test/cover.png"));
            WhenModal("QFileDialog", [&](QWidget* f) {
                filters = ShownFilters(static_cast<QFileDialog*>(f));
                static_cast<QFileDialog*>(f)->reject();
            });
            ClickIn(t, 5026);
            EXPECT_EQ(filters,
                      (QStringList{"*.jpg *.gif *.png", "Images (*.jpg, *.gif, *.png)", "All Files (*.*)"}));
            ClickIn(t, IDOK);
        });
        d.ClickButton(QStringLiteral("Add..."));
        d.ClickButton(QStringLiteral("OK"));
    });
    ASSERT_EQ(object.tracks.GetSize(), 1);
    // The two bars together are the artist, which was never filled in.
    EXPECT_EQ(object.tracks[0],
              CString::FromUtf8(file.string()) + u"|Typed title||https://example.test/cover.png");
    std::filesystem::remove(file);
}

// Numbers outside the known range, above or below it, show as the first entry, and OK then stores
// 0. Compare the test above where the page is not visited and 9 and 2 are kept.
TEST_F(PropertySheetTest, SettingsPageRepairsPresetAndLayoutOnceShown) {
    for (int stored : {9, -3}) {
        object.preset = stored;
        object.layout = 2;
        RunSheet(object, [&](CSheetDriver& d) {
            d.ShowPage(1);
            EXPECT_EQ(d.As<QComboBox>(5097)->currentText(), QStringLiteral("Custom"));
            EXPECT_EQ(d.As<QComboBox>(5096)->currentText(), QStringLiteral("Full"));
            d.ClickButton(QStringLiteral("OK"));
        });
        EXPECT_EQ(object.preset, 0);
        EXPECT_EQ(object.layout, 0);
    }
}

// A stored font or size that its box cannot offer is kept unless the user chooses another. The
// font box shows an Arial face in its place, the size box shows nothing for 17, and both values
// come back from OK unchanged.
TEST_F(PropertySheetTest, SettingsPageFontNameFontSizeAndNumbers) {
    object.fontName = u"Not Installed Face";
    object.fontSize = 17;
    RunSheet(object, [&](CSheetDriver& d) {
        d.ShowPage(1);
        // The fixture face guarantees an entry beginning with "Arial"; a real Arial may come first.
        EXPECT_TRUE(d.As<QComboBox>(5043)->currentText().startsWith(QStringLiteral("Arial")));
        EXPECT_EQ(d.As<QComboBox>(5042)->currentIndex(), -1);
        EXPECT_EQ(d.As<QComboBox>(5042)->count(), 26);
        // Typed numbers are not held to the range of the arrows: 500 and -300 are stored as they
        // stand, though the arrows stop at 20.
        d.Type(5088, QStringLiteral("500"));
        d.Type(609, QStringLiteral("-300"));
        d.ClickButton(QStringLiteral("OK"));
    });
    EXPECT_EQ(object.fontName, CString(u"Not Installed Face"));
    EXPECT_EQ(object.fontSize, 17);
    EXPECT_EQ(object.borderWidth, 500);
    EXPECT_EQ(object.shadowOffsetX, -300);

    RunSheet(object, [&](CSheetDriver& d) {
        d.ShowPage(1);
        d.Choose(5043, QStringLiteral("DejaVu Serif"));
        d.Choose(5042, QStringLiteral("24"));
        d.Choose(5096, QStringLiteral("Compact"));
        // The arrows step within the range and stop at its end.
        d.Type(5088, QStringLiteral("19"));
        auto* arrows = d.Control(5089);
        for (int i = 0; i < 3; ++i) {
            // Two pixels from the top is the upper arrow. Three clicks from 19 give 20 and then
            // stay there.
            QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, 2));
        }
        EXPECT_EQ(d.As<QLineEdit>(5088)->text(), QStringLiteral("20"));
        d.ClickButton(QStringLiteral("OK"));
    });
    EXPECT_EQ(object.fontName, CString(u"DejaVu Serif"));
    EXPECT_EQ(object.fontSize, 24);
    EXPECT_EQ(object.layout, 1);
    EXPECT_EQ(object.borderWidth, 20);
}

// Covers trailing letters, an empty box and a number too large for a 32-bit int. Each is refused
// both on OK and on changing pages.
TEST_F(PropertySheetTest, NonIntegerIsRefusedAndKeepsTheSheetOpenOnThatPage) {
    const std::string before = Snapshot(object);
    RunSheet(object, [&](CSheetDriver& d) {
        d.ShowPage(1);
        for (const char* bad : {"12a", "", "99999999999"}) {
            d.Type(5062, QString::fromLatin1(bad));
            QString message;
            // The message box is modal inside the click on OK, so the script that reads and closes
            // it has to be queued first.
            WhenModal("QMessageBox", [&](QWidget* m) {
                message = static_cast<QMessageBox*>(m)->text();
                static_cast<QMessageBox*>(m)->accept();
            });
            d.ClickButton(QStringLiteral("OK"));
            EXPECT_TRUE(message.contains(QStringLiteral("integer"))) << bad;
            EXPECT_TRUE(d.sheet->isVisible());
            EXPECT_EQ(d.Tabs()->currentIndex(), 1);
            // The focus returns to the refused box, so the user can correct it at once.
            EXPECT_EQ(d.sheet->focusWidget(), d.Control(5062));
            // Leaving the page is refused the same way.
            message.clear();
            WhenModal("QMessageBox", [&](QWidget* m) {
                message = static_cast<QMessageBox*>(m)->text();
                static_cast<QMessageBox*>(m)->accept();
            });
            d.ShowPage(0);
            EXPECT_FALSE(message.isEmpty());
            EXPECT_EQ(d.Tabs()->currentIndex(), 1);
        }
        // Cancel closes the sheet although the box still holds a refused text; it does not check
        // the fields.
        d.ClickButton(QStringLiteral("Cancel"));
    });
    EXPECT_EQ(Snapshot(object), before);
}

TEST_F(PropertySheetTest, ChoosingLightRepaintsTheNinePresetButtonsButNotShadow) {
    object.shadowColor = RGB(9, 8, 7);
    RunSheet(object, [&](CSheetDriver& d) {
        d.ShowPage(1);
        d.Choose(5097, QStringLiteral("Light"));
        CPresetColors light{};
        // Expected colours come from the preset table itself, so a changed shade in most of them
        // needs no edit here; the test stops if preset 3 is not found.
        ASSERT_TRUE(LookupPreset(3, light));
        const std::pair<int, COLORREF> expected[] = {
            {151, light.glass},           {154, light.playlist},     {156, light.textMuted},
            {164, light.textMain},        {160, light.track},        {161, light.accentPrimary},
            {162, light.accentSecondary}, {5117, light.ambientBase}, {5118, light.accentTertiary},
            {153, RGB(9, 8, 7)},
        };
        for (const auto& [id, color] : expected) {
            EXPECT_EQ(Picker(d, id)->GetColor(), color) << id;
            // Looks at the painted button as well as the stored colour, since a picker could hold
            // the new value without being redrawn.
            const QImage shown = d.Control(id)->grab().toImage();
            // The mask removes alpha, and qRgb is needed because a COLORREF has red and blue the
            // other way round from a QRgb.
            EXPECT_EQ(shown.pixel(8, shown.height() / 2) & 0xFFFFFF,
                      qRgb(GetRValue(color), GetGValue(color), GetBValue(color)) & 0xFFFFFF)
                << id;
        }
        d.ClickButton(QStringLiteral("OK"));
    });
    EXPECT_EQ(object.preset, 3);
    // A literal check beside the table lookup: red 0x22, green 0x27, blue 0x2E.
    EXPECT_EQ(object.textMainColor, 0x2E2722u);
    EXPECT_EQ(object.shadowColor, RGB(9, 8, 7));
}

TEST_F(PropertySheetTest, CheckBoxesSetTheirVisibilityFlags) {
    RunSheet(object, [&](CSheetDriver& d) {
        d.ShowPage(1);
        // No control has the id 5104, so the ids of the check boxes have a gap in them.
        EXPECT_EQ(d.Control(5104), nullptr);
        for (int id : {5116, 5105}) { // Volume (flag 15), Artwork (flag 4)
            auto* box = d.As<QCheckBox>(id);
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isChecked());
            d.Click(box);
        }
        d.ClickButton(QStringLiteral("OK"));
    });
    // Two boxes were cleared, and the other fourteen flags must still be 1.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(object.visible[i], (i == 4 || i == 15) ? 0 : 1) << i;
    }
    // The ids run on from 5100 but step over 5104: flag 3 is 5103, flag 4 is 5105, and flag 15 is
    // 5100 + 15 + 1 = 5116.
    EXPECT_EQ(CSettingsPage::VisibleId(0), 5100);
    EXPECT_EQ(CSettingsPage::VisibleId(3), 5103);
    EXPECT_EQ(CSettingsPage::VisibleId(4), 5105);
    EXPECT_EQ(CSettingsPage::VisibleId(15), 5116);
}

TEST_F(PropertySheetTest, HelpOnEitherPageOpensTheManualAndTheSheetStaysOpen) {
    std::vector<std::vector<std::string>> launched;
    // Stands in for the real launcher, so no viewer starts; it records each command line and
    // reports success.
    SetShellLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    RunSheet(object, [&](CSheetDriver& d) {
        EXPECT_TRUE(d.Button(QStringLiteral("Help"))->isEnabled());
        d.ClickButton(QStringLiteral("Help"));
        EXPECT_TRUE(d.sheet->isVisible());
        d.ShowPage(1);
        d.ClickButton(QStringLiteral("Help"));
        EXPECT_TRUE(d.sheet->isVisible());
        d.ClickButton(QStringLiteral("Cancel"));
    });
    // The module is linked into this test program, whose file name carries no module extension.
    const CString module =
        GetModuleFileName(ModuleHandleFromAddress(reinterpret_cast<const void*>(&HelpFilePath)));
    ASSERT_EQ(launched.size(), 2u);
    for (const auto& argv : launched) {
        // With no extension to replace, HelpFilePath returns the path unchanged, so the program's
        // own path is what reaches xdg-open here.
        EXPECT_EQ(argv, (std::vector<std::string>{"xdg-open", module.ToUtf8()}));
    }
}

TEST(HelpFilePathTest, ReplacesTheModuleExtensions) {
    // Each module extension in the path becomes .pdf, also in a directory name such as my.kvx.d.
    // Case matters, so .KVX64 stays, as does a path without an extension. The 64 has to go with
    // .kvx64: replacing .kvx first would turn player.kvx64 into player.pdf64.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"/opt/kyvane/plugins/player.kvx64", u"/opt/kyvane/plugins/player.pdf"},
        {u"/opt/kyvane/plugins/player.ukvx", u"/opt/kyvane/plugins/player.pdf"},
        {u"/opt/kyvane/plugins/player.kvx", u"/opt/kyvane/plugins/player.pdf"},
        {u"/opt/my.kvx.d/player.kvx64", u"/opt/my.pdf.d/player.pdf"},
        {u"/opt/kyvane/plugins/player", u"/opt/kyvane/plugins/player"},
        {u"/opt/kyvane/plugins/player.KVX64", u"/opt/kyvane/plugins/player.KVX64"},
        {u"/usr/lib/lumifrost-player.kvx64", u"/usr/lib/lumifrost-player.pdf"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(HelpFilePath(in), CString(out)) << CString(in).ToUtf8();
    }
}

} // namespace
