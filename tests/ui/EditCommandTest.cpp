// `lumifrost edit`, run as a program: the window it builds, and its refusals.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int RunHost(const std::string& arguments, std::string* output = nullptr,
            const std::string& environment = "") {
    const std::string command = "QT_QPA_PLATFORM=offscreen " + environment + std::string(LUMIFROST_BIN_DIR) +
                                "/lumifrost " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) {
        text += buffer;
    }
    const int status = pipe ? pclose(pipe) : -1;
    if (output) {
        *output = text;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(EditCommandTest, SnapshotShowsThePreviewWithAPropertiesButton) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lumifrost-edit-test";
    std::filesystem::create_directories(dir);
    const std::string project = (dir / "player.lfp").string();
    const std::string picture = (dir / "edit.png").string();
    std::filesystem::remove(project);
    ASSERT_EQ(RunHost("new " + project), 0);
    std::string output;
    ASSERT_EQ(RunHost("edit " + project + " --snapshot " + picture, &output), 0) << output;
    QImage image(QString::fromStdString(picture));
    ASSERT_FALSE(image.isNull());
    // The player's minimum size (640 × 360 for the full layout) and the button row under it.
    EXPECT_GE(image.width(), 640);
    EXPECT_GE(image.height(), 360 + 20);
    std::filesystem::remove_all(dir);
}

// On a screen of twice the density the preview is painted at 192 dpi, as sharp as the picture
// `preview --dpi 192` writes, not a 96-dpi picture stretched: the opaque pixels of that picture
// are in the window at the preview's place. Text may differ by its hinting, which Qt chooses
// by the screen's density; it covers well under one pixel in a hundred.
TEST(EditCommandTest, PaintsAtTheScreensResolution) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lumifrost-edit-dpi-test";
    std::filesystem::create_directories(dir);
    const std::string project = (dir / "player.lfp").string();
    std::filesystem::remove(project);
    ASSERT_EQ(RunHost("new " + project), 0);
    ASSERT_EQ(RunHost("set " + project + " preset=3"), 0);
    std::string output;
    ASSERT_EQ(RunHost("preview " + project + " " + (dir / "preview.png").string() + " --dpi 192", &output), 0)
        << output;
    ASSERT_EQ(RunHost("edit " + project + " --snapshot " + (dir / "edit.png").string(), &output), 0)
        << output;
    ASSERT_EQ(RunHost("edit " + project + " --snapshot " + (dir / "edit2x.png").string(), &output,
                      "QT_SCALE_FACTOR=2 "),
              0)
        << output;
    const QImage preview =
        QImage(QString::fromStdString((dir / "preview.png").string())).convertToFormat(QImage::Format_ARGB32);
    const QImage once = QImage(QString::fromStdString((dir / "edit.png").string()));
    const QImage twice =
        QImage(QString::fromStdString((dir / "edit2x.png").string())).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(preview.isNull() || once.isNull() || twice.isNull());
    EXPECT_EQ(twice.width(), 2 * once.width());

    // The preview sits inside the window's margin: the offset where most opaque pixels agree.
    auto differing = [&](int dx, int dy, int step) {
        long opaque = 0;
        long differ = 0;
        for (int y = 0; y < preview.height(); y += step) {
            for (int x = 0; x < preview.width(); x += step) {
                const QRgb p = preview.pixel(x, y);
                if (qAlpha(p) != 255) {
                    continue;
                }
                ++opaque;
                differ += x + dx >= twice.width() || y + dy >= twice.height() ||
                          (twice.pixel(x + dx, y + dy) & 0xFFFFFF) != (p & 0xFFFFFF);
            }
        }
        return opaque ? static_cast<double>(differ) / opaque : 1.0;
    };
    int bestX = 0;
    int bestY = 0;
    for (int dy = 0; dy <= 60; ++dy) {
        for (int dx = 0; dx <= 60; ++dx) {
            if (differing(dx, dy, 7) < differing(bestX, bestY, 7)) {
                bestX = dx;
                bestY = dy;
            }
        }
    }
    EXPECT_LT(differing(bestX, bestY, 1), 0.01) << "at " << bestX << "," << bestY;
    std::filesystem::remove_all(dir);
}

TEST(EditCommandTest, RefusesMissingArgumentsAndProjects) {
    std::string output;
    EXPECT_EQ(RunHost("edit", &output), 2);
    EXPECT_NE(output.find("edit PROJECT"), std::string::npos) << output;
    EXPECT_EQ(RunHost("edit /nonexistent/player.lfp --snapshot /tmp/x.png", &output), 1);
    EXPECT_NE(output.find("/nonexistent/player.lfp"), std::string::npos) << output;
}

} // namespace
