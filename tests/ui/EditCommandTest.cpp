// `lumifrost edit`, run as a program: the window it builds, and its refusals.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int RunHost(const std::string& arguments, std::string* output = nullptr) {
    const std::string command =
        "QT_QPA_PLATFORM=offscreen " + std::string(LUMIFROST_BIN_DIR) + "/lumifrost " + arguments + " 2>&1";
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

TEST(EditCommandTest, RefusesMissingArgumentsAndProjects) {
    std::string output;
    EXPECT_EQ(RunHost("edit", &output), 2);
    EXPECT_NE(output.find("edit PROJECT"), std::string::npos) << output;
    EXPECT_EQ(RunHost("edit /nonexistent/player.lfp --snapshot /tmp/x.png", &output), 1);
    EXPECT_NE(output.find("/nonexistent/player.lfp"), std::string::npos) << output;
}

} // namespace
