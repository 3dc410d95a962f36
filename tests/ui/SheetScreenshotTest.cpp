// Pictures of both pages and of the Track dialog at 96 and 144 dots per inch.

#include "SheetDriver.h"

#include "KyvaneExtension.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SheetScreenshots, BothPagesAndTheTrackDialog) {
    // One limit covers both passes of the loop, fonts and application start included.
    CWatchdog watchdog(60);
    TestApp();
    InstallFixtureFonts();
    for (int dpi : {96, 144}) {
        SetSystemDpi(dpi);
        // Gives names such as "tracks-page-96.png", so the two passes do not overwrite each other.
        const std::string suffix = "-" + std::to_string(dpi) + ".png";
        CKyvaneExtension object;
        RunSheet(object, [&](CSheetDriver& d) {
            ProcessEvents(50);
            SavePng(d.sheet->grab().toImage(), "tracks-page" + suffix);
            // Armed before the Edit click: the dialog runs its own modal loop, so code after that
            // click cannot reach it. Escape ends that loop and lets the script go on to the second
            // page.
            WhenModal(
                "QDialog",
                [&](QWidget* track) {
                    ProcessEvents(50);
                    SavePng(track->grab().toImage(), "track-dialog" + suffix);
                    QTest::keyClick(track, Qt::Key_Escape);
                },
                5000, QStringLiteral("Track"));
            auto* list = d.As<QTreeWidget>(287);
            list->topLevelItem(0)->setSelected(true);
            d.ClickButton(QStringLiteral("Edit..."));
            d.ShowPage(1);
            ProcessEvents(50);
            SavePng(d.sheet->grab().toImage(), "settings-page" + suffix);
            d.ClickButton(QStringLiteral("Cancel"));
        });
    }
    SetSystemDpi(0);
}

} // namespace
