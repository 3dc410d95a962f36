// `lumifrost preview`: pictures of a project's player written as PNG.

#include "../platform/GuiTestSupport.h"
#include "DeviceContextRecording.h"
#include "HostRun.h"
#include "KyvaneExtension.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {
// Each test gets its own scratch folder and a newly made project, so settings changed by one test
// don't reach another.
class PreviewCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override {
        project = folder / "player.lfp";
        const CRunResult made = RunLumifrost({"new", project});
        // A fatal failure in SetUp keeps the test body from running without a project.
        ASSERT_EQ(made.status, 0) << made.err;
    }
    // Extra options go after the two paths. Every call writes the same out.png, but the result
    // holds the loaded pixels, so an earlier image stays usable after the next call.
    QImage Preview(std::vector<std::string> more = {}) {
        std::vector<std::string> args{"preview", project, folder / "out.png"};
        args.insert(args.end(), more.begin(), more.end());
        const CRunResult r = RunLumifrost(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out.empty());
        return QImage(QString::fromStdString(folder / "out.png"));
    }

    CScratchFolder folder;
    std::string project;
};
} // namespace

TEST_F(PreviewCommand, PaintsTheObjectAtItsSize) {
    const QImage image = Preview();
    ASSERT_EQ(image.width(), 640);
    ASSERT_EQ(image.height(), 440);
    EXPECT_EQ(PixelAt(image, 0, 0), kTransparent);
    // The button spans 300 to 340 by 324 to 364. This point lies 5 pixels in from its left edge at
    // mid-height, clear of the glyph in the middle.
    EXPECT_EQ(PixelAt(image, 305, 344), 0xFFF000u); // the play button
    EXPECT_EQ(PixelAt(image, 60, 250), 0x0D0A0Au);  // the card
}

TEST_F(PreviewCommand, SettingsOfTheProjectReachThePicture) {
    const CRunResult set = RunLumifrost({"set", project, "accentPrimaryColor=#112233"});
    ASSERT_EQ(set.status, 0) << set.err;
    // The setting is written red first, while a COLORREF holds red in its low byte, hence RGB()
    // instead of 0x112233.
    EXPECT_EQ(PixelAt(Preview(), 305, 344), RGB(0x11, 0x22, 0x33));
}

TEST_F(PreviewCommand, RectangleAndResolutionChooseThePicture) {
    const QImage small = Preview({"--rect", "0,0,320,200"});
    EXPECT_EQ(small.width(), 320);
    EXPECT_EQ(small.height(), 200);
    const QImage large = Preview({"--dpi", "144"});
    EXPECT_EQ(large.width(), 960);
    EXPECT_EQ(large.height(), 660);
    // At 144 dpi lengths grow by 144 / 96 = 1.5, so 640 by 440 becomes 960 by 660 and the point
    // 305, 344 becomes 457.5, 516, taken as 458.
    EXPECT_EQ(PixelAt(large, 458, 516), 0xFFF000u);
    // The rectangle is given in 96-dpi units and scaled afterwards; otherwise this picture would
    // be 640 wide and differ from `large`.
    const QImage reversed = Preview({"--rect", "640,440,0,0", "--dpi", "144"});
    EXPECT_EQ(reversed, large);
    // An offset frame leaves the space before it transparent.
    const QImage offset = Preview({"--rect", "100,50,740,490"});
    EXPECT_EQ(offset.width(), 740);
    EXPECT_EQ(PixelAt(offset, 50, 250), kTransparent);
    // The picture starts at 0, 0 and not at the frame's corner, so the button's point moves by the
    // offset: 305 + 100, 344 + 50.
    EXPECT_EQ(PixelAt(offset, 405, 394), 0xFFF000u);
}

TEST_F(PreviewCommand, RunsWithoutADisplay) {
    // The values are copied into strings because unsetenv may invalidate what getenv returned.
    // Afterwards `display` is only tested for null, never read.
    const std::string saved = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    const char* display = std::getenv("DISPLAY");
    const std::string savedDisplay = display ? display : "";
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("DISPLAY");
    const CRunResult r = RunLumifrost({"preview", project, folder / "bare.png"});
    if (!saved.empty()) {
        setenv("QT_QPA_PLATFORM", saved.c_str(), 1);
    }
    if (display) {
        setenv("DISPLAY", savedDisplay.c_str(), 1);
    }
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "bare.png"));
}

TEST_F(PreviewCommand, RefusesBadArgumentsAndReportsFailures) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const std::string out = folder / "x.png";
    // Status 2 stands for arguments that can't be accepted as written, 1 for well-formed requests
    // that fail later, such as a frame wholly left of and above the origin.
    const Case cases[] = {
        {{"preview", project}, 2, ""},
        {{"preview", project, out, "--rect", "1,2,3"}, 2, "--rect"},
        {{"preview", project, out, "--rect", "1,2,3,4,5"}, 2, "--rect"},
        {{"preview", project, out, "--rect", "a,b,c,d"}, 2, "--rect"},
        {{"preview", project, out, "--dpi", "0"}, 2, "--dpi"},
        {{"preview", project, out, "--dpi", "96x"}, 2, "--dpi"},
        {{"preview", project, out, "--rect", "-50,-50,-10,-10"}, 1, "outside the picture"},
        {{"preview", project, out, "--rect", "0,0,20000,100"}, 1, "larger than"},
        {{"preview", folder / "missing.lfp", out}, 1, "missing.lfp"},
        {{"preview", project, folder / "no-such-folder/x.png"}, 1, "cannot write"},
    };
    for (const Case& c : cases) {
        const CRunResult r = RunLumifrost(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        // An empty message is found in any text, so the first case checks the status alone.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // No refused or failed run may leave a picture behind.
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(DemoPreview, DemoWritesThePictureBesideThePage) {
    EnsureGuiApplication();
    CScratchFolder folder;
    const std::string site = folder / "site";
    const CRunResult r = RunLumifrost({"demo", site});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const QImage image(QString::fromStdString(site + "/preview.png"));
    ASSERT_EQ(image.width(), 960);
    ASSERT_EQ(image.height(), 620);
    // The play button of a default object in the demo's frame.
    CKyvaneExtension object;
    // Recording a default object in the same frame yields the button's position, so the test needs
    // no fixed coordinates for it.
    CRecordingDC dc;
    const RECT frame{0, 0, 960, 620};
    object.Draw(&dc, &frame);
    int buttons = 0;
    for (const CDcCall& c : dc.Calls(CDcOp::Ellipse)) {
        if (c.brush.color == object.accentPrimaryColor) {
            ++buttons;
            EXPECT_EQ(PixelAt(image, c.rect.left + 5, (c.rect.top + c.rect.bottom) / 2),
                      object.accentPrimaryColor);
        }
    }
    // Without this count the loop would pass even if no ellipse had the accent colour. The knob
    // has another brush and isn't counted.
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(PixelAt(image, 0, 0), kTransparent);
}
