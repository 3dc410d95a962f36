/*
 * Drives the modal property sheet from inside its own event loop. RunSheet arms a WhenModal poll
 * before it opens the sheet; once the sheet shows, the poll wraps it in a CSheetDriver and runs
 * the script. Lookups walk the live widget tree and see only visible widgets, so a page must be
 * shown before its controls are used.
 */
#include "SheetDriver.h"

#include "KyvaneExtension.h"

#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

QWidget* FindControl(QWidget* root, int id) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Skipping hidden widgets keeps an id that two pages share from resolving to the page that
        // is not showing.
        if (w->isVisible() && GetDlgCtrlID(WindowOfWidget(w)) == id) {
            return w;
        }
    }
    return nullptr;
}

QTabWidget* CSheetDriver::Tabs() const {
    return sheet->findChild<QTabWidget*>();
}

QAbstractButton* CSheetDriver::Button(const QString& text) const {
    for (QAbstractButton* b : sheet->findChildren<QAbstractButton*>()) {
        // Ampersands are dropped on both sides, so "Edit..." also finds a button labelled
        // "&Edit...".
        if (b->isVisible() &&
            QString(b->text()).remove(QLatin1Char('&')) == QString(text).remove(QLatin1Char('&'))) {
            return b;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

void CSheetDriver::Click(QWidget* w) const {
    if (w) {
        QTest::mouseClick(w, Qt::LeftButton);
        ProcessEvents();
    }
}

void CSheetDriver::ShowPage(int index) const {
    QTabBar* bar = Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    ProcessEvents();
}

QWidget* CSheetDriver::Control(int id) const {
    QWidget* page = Tabs()->currentWidget();
    QWidget* w = page ? FindControl(page, id) : nullptr;
    return w ? w : FindControl(sheet, id);
}

void CSheetDriver::Type(int id, const QString& text) const {
    auto* edit = As<QLineEdit>(id);
    // A failed ASSERT leaves only this function; the script that called it goes on.
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    // Clearing first means an empty text leaves the field empty, since keyClicks would then send
    // nothing.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void CSheetDriver::Choose(int id, const QString& text) const {
    auto* combo = As<QComboBox>(id);
    ASSERT_NE(combo, nullptr) << id;
    const int target = combo->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    combo->setFocus();
    if (combo->currentIndex() < 0) {
        QTest::keyClick(combo, Qt::Key_Down);
    }
    // Going from entry 1 to entry 3 sends Down twice and passes through entry 2.
    while (combo->currentIndex() < target) {
        QTest::keyClick(combo, Qt::Key_Down);
    }
    while (combo->currentIndex() > target) {
        QTest::keyClick(combo, Qt::Key_Up);
    }
    ProcessEvents();
}

void RunSheet(CKyvaneExtension& object, const std::function<void(CSheetDriver&)>& script) {
    bool ran = false;
    WhenModal(
        "QDialog",
        [&](QWidget* w) {
            ran = true;
            CSheetDriver driver{w};
            script(driver);
            // Whatever the script did, no sheet may stay up.
            if (w->isVisible() && QApplication::activeModalWidget() == w) {
                ADD_FAILURE() << "the script left the sheet open";
                driver.ClickButton(QStringLiteral("Cancel"));
            }
        },
        10000, QStringLiteral("Lumifrost Player"));
    object.Properties(nullptr);
    // If the sheet never came up, the poll is still waiting and refers to locals of this function,
    // so it must go before they do.
    CancelPendingModalActions();
    EXPECT_TRUE(ran) << "the sheet never came up";
}
