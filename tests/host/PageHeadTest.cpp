// The host's lines in a published page's head: its icon, drawn from the player's logo, and its
// description.
#include "HostRun.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string HeadOf(const std::string& page) {
    return page.substr(0, page.find("</head>"));
}

class PageHead : public ::testing::Test {
protected:
    void SetUp() override {
        project = folder / "player.lfp";
        ASSERT_EQ(RunLumifrost({"new", project}).status, 0);
    }
    std::string Publish(const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = {"publish", project, folder / "site"};
        args.insert(args.end(), more.begin(), more.end());
        CRunResult r = RunLumifrost(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return HeadOf(ReadFile(folder / "site/index.html"));
    }
    CScratchFolder folder;
    std::string project;
};

TEST_F(PageHead, DescribesThePageByBrandAndFirstTitlesUnlessTold) {
    struct Case {
        const char* name;
        std::vector<std::string> settings;
        std::vector<std::string> publish;
        std::string content;
    };
    const Case cases[] = {
        {"the sample tracks", {}, {}, "Lumifrost Player: Crystal Horizons, Prism Light, Silvered Echoes"},
        {"untitled tracks are passed over",
         {"brandText=Radio", "tracks=a.wav||x|\nb.wav|One\nc.wav|\nd.wav|Two|y|\ne.wav|Three\nf.wav|Four"},
         {},
         "Radio: One, Two, Three"},
        {"markup in brand and titles is escaped",
         {"brandText=Tom & \"Jerry\" <live>", "tracks=a.wav|<b>Loud</b> & clear"},
         {},
         "Tom &amp; &quot;Jerry&quot; &lt;live&gt;: &lt;b&gt;Loud&lt;/b&gt; &amp; clear"},
        {"no brand, no tracks", {"brandText=", "tracks="}, {}, "Music player"},
        {"given text wins, escaped",
         {},
         {"--description", "Songs for \"rainy\" days\n<3"},
         "Songs for &quot;rainy&quot; days &lt;3"},
    };
    for (const Case& c : cases) {
        if (!c.settings.empty()) {
            std::vector<std::string> args = {"set", project};
            args.insert(args.end(), c.settings.begin(), c.settings.end());
            ASSERT_EQ(RunLumifrost(args).status, 0) << c.name;
        }
        std::string head = Publish(c.publish);
        const std::string line = "<meta name=\"description\" content=\"" + c.content + "\">\r\n";
        EXPECT_NE(head.find(line), std::string::npos) << c.name << "\n" << head;
        EXPECT_EQ(head.find("<meta name=\"description\""), head.rfind("<meta name=\"description\""))
            << c.name;
    }
}

TEST_F(PageHead, NamesAnIconDrawnFromThePlayersLogo) {
    std::string head = Publish({"--local-fonts"});
    // After the title, before anything the module's head lines bring in.
    size_t icon = head.find("<link rel=\"icon\" type=\"image/png\" href=\"favicon.png\">\r\n");
    ASSERT_NE(icon, std::string::npos) << head;
    EXPECT_LT(head.find("</title>"), icon);
    EXPECT_LT(icon, head.find("<link rel=\"stylesheet\""));

    QImage written(QString::fromStdString(folder / "site/favicon.png"), "PNG");
    QImage logo(QString::fromStdString(std::string(LUMIFROST_SOURCE_DIR) + "/module/res/logo.bmp"), "BMP");
    ASSERT_FALSE(written.isNull());
    ASSERT_FALSE(logo.isNull());
    ASSERT_EQ(written.size(), logo.size());
    int transparent = 0;
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            const QColor want = logo.pixelColor(x, y);
            const QColor got = written.pixelColor(x, y);
            // The logo's grey mask colour is the icon's transparent ground.
            if (want == QColor(192, 192, 192)) {
                EXPECT_EQ(got.alpha(), 0) << x << "," << y;
                ++transparent;
            } else {
                EXPECT_EQ(got.alpha(), 255) << x << "," << y;
                EXPECT_EQ(got.rgb() & 0xFFFFFF, want.rgb() & 0xFFFFFF) << x << "," << y;
            }
        }
    }
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, logo.width() * logo.height());
}

} // namespace
