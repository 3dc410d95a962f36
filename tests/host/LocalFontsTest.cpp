// `publish --local-fonts`: the page links no other origin and the site carries its fonts.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Runs the built command-line tool on a new project and inspects the folder it writes, mostly by
// searching the text of the page and the stylesheet. The fixture creates the project, and the
// tests publish it, or the demo, with fonts from the site or from the web. Published font files
// are compared with the ones installed beside the tool, so that folder is the reference. The last
// test moves the module away from its fonts and expects a refusal.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string InstalledFonts() {
    return std::string(LUMIFROST_BIN_DIR) + "/fonts";
}

class LocalFonts : public ::testing::Test {
protected:
    // A fatal assertion here makes the test framework skip the test body, so no test runs against
    // a project that was not created.
    void SetUp() override {
        project = folder / "player.lfp";
        ASSERT_EQ(RunLumifrost({"new", project}).status, 0);
    }
    CScratchFolder folder;
    std::string project;
};

TEST_F(LocalFonts, TheFourFontLinesBecomeOneLocalStylesheet) {
    // The sample tracks live on a web server of their own; without them nothing is remote.
    ASSERT_EQ(RunLumifrost({"set", project, "tracks=song.wav|Song"}).status, 0);
    // The same folder rule goes to publish and to head below, since it changes the script's path
    // in both texts.
    std::string site = folder / "site";
    CRunResult r = RunLumifrost({"publish", project, site, "--local-fonts", "--folder-rule", "js|scripts"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string page = ReadFile(site + "/index.html");
    // Both spellings need a check: "http:" is not a substring of "https:", because the s comes
    // before the colon.
    EXPECT_FALSE(Contains(page, "http:")) << page;
    EXPECT_FALSE(Contains(page, "https:"));
    EXPECT_FALSE(Contains(page, "preconnect"));

    // The rest of the head text is the module's, unchanged.
    std::string head = RunLumifrost({"head", project, "--folder-rule", "js|scripts"}).out;
    // The preload is added by script so that a page opened from disk, with the protocol file:,
    // skips it. From the player's stylesheet link onwards the text is taken from head, which drops
    // the web font lines before it. If that link were absent, substr would throw and the test
    // would fail.
    std::string expected =
        "<script>if(location.protocol!==\"file:\")document.head.appendChild(Object.assign(document."
        "createElement(\"link\"),{rel:\"preload\",href:\"fonts/material-symbols-rounded-player.woff2\","
        "as:\"font\",type:\"font/woff2\",crossOrigin:\"\"}))</script>\r\n"
        "<link rel=\"stylesheet\" href=\"fonts/lumifrost-fonts.css\">\r\n" +
        head.substr(head.find("<link rel=\"stylesheet\" href=\"lumifrost-player.css\">"));
    // Publish without --id names the player lumifrost1, so the placeholder in the head text has to
    // become that before comparing. The dollar signs are escaped because a bare one is an anchor
    // in a regex.
    expected = std::regex_replace(expected, std::regex("\\$ID\\$"), "lumifrost1");
    // Searched as one unbroken string, so a line slipped in between the description and the font
    // lines fails too.
    EXPECT_TRUE(
        Contains(page, "<title>Lumifrost Player</title>\r\n<link rel=\"icon\" "
                       "href=\"favicon.ico\">\r\n<meta name=\"description\" content=\"Lumifrost Player: "
                       "Song\">\r\n" +
                           expected))
        << page;
    EXPECT_TRUE(fs::exists(site + "/scripts/lumifrost-player.min.js"));
}

TEST_F(LocalFonts, TheSiteCarriesTheFontsTheStylesheetNamesAndTheirLicences) {
    std::string site = folder / "site";
    ASSERT_EQ(RunLumifrost({"publish", project, site, "--local-fonts"}).status, 0);
    const std::string fonts = site + "/fonts";
    std::string css = ReadFile(fonts + "/lumifrost-fonts.css");

    // Captures the file name between the brackets of url(...); the local(...) sources do not
    // match.
    std::regex url("url\\(([^)]+)\\)");
    int urls = 0;
    for (std::sregex_iterator it(css.begin(), css.end(), url), end; it != end; ++it) {
        std::string name = (*it)[1];
        ++urls;
        ASSERT_TRUE(fs::exists(fonts + "/" + name)) << name;
        // Compared byte for byte, so a truncated or altered copy fails.
        EXPECT_EQ(ReadFile(fonts + "/" + name), ReadFile(InstalledFonts() + "/" + name)) << name;
    }
    EXPECT_EQ(urls, 11); // five weights in two subsets, and the icon font
    for (int weight : {300, 400, 500, 600, 700}) {
        for (const char* subset : {"latin", "latin-ext"}) {
            std::string file =
                "poppins-" + std::string(subset) + "-" + std::to_string(weight) + "-normal.woff2";
            // One string covers weight, display and source, which ties the file to its weight. For
            // 300 and latin it is
            // font-weight:300;font-display:swap;src:url(poppins-latin-300-normal.woff2).
            EXPECT_TRUE(Contains(css, "font-weight:" + std::to_string(weight) +
                                          ";font-display:swap;src:url(" + file + ")"))
                << file;
        }
    }
    // Poppins files swap in; the icon font blocks, so no icon name is ever drawn as a word; the
    // local faces that stand in for Poppins meanwhile come first, so that Poppins wins over them.
    size_t faces = 0;
    size_t swaps = 0;
    size_t blocks = 0;
    size_t stand_ins = 0;
    // Starts at the largest value so that the first face loaded by url() replaces it through min.
    size_t firstRemote = std::string::npos;
    size_t lastLocal = 0;
    for (size_t at = css.find("@font-face"); at != std::string::npos; at = css.find("@font-face", at + 1)) {
        ++faces;
        // Cuts out one face, up to its closing brace, so that a descriptor of the next face cannot
        // satisfy the checks.
        std::string face = css.substr(at, css.find('}', at) - at);
        swaps += Contains(face, "font-display:swap;");
        blocks += Contains(face, "font-display:block;") && Contains(face, "Material Symbols Rounded");
        if (Contains(face, "src:local(")) {
            ++stand_ins;
            lastLocal = at;
            // Each name tried is a look-up: the stand-in of Linux first, then Arial's names.
            EXPECT_TRUE(Contains(face, "src:local(Liberation Sans")) << face;
            EXPECT_TRUE(Contains(face, ",local(Arial")) << face;
            for (const char* descriptor : {"size-adjust:", "ascent-override:", "descent-override:",
                                           "line-gap-override:", "font-family:Poppins;"}) {
                EXPECT_TRUE(Contains(face, descriptor)) << descriptor << " in " << face;
            }
        } else {
            firstRemote = std::min(firstRemote, at);
        }
    }
    EXPECT_EQ(faces, 16u);
    EXPECT_EQ(swaps, 10u);
    EXPECT_EQ(blocks, 1u);
    EXPECT_EQ(stand_ins, 5u);
    EXPECT_LT(lastLocal, firstRemote);
    size_t icons = css.find(".material-symbols-rounded{");
    ASSERT_NE(icons, std::string::npos);
    for (const char* declaration :
         {"font:24px/1 Material Symbols Rounded;", "letter-spacing:normal;", "text-transform:none;",
          "white-space:nowrap;", "word-wrap:normal;", "direction:ltr;", "font-feature-settings:\"liga\";",
          "-webkit-font-smoothing:antialiased;"}) {
        // The search starts at the icon rule, so the same declaration earlier in the sheet does
        // not count.
        EXPECT_NE(css.find(declaration, icons), std::string::npos) << declaration;
    }
    EXPECT_TRUE(Contains(ReadFile(fonts + "/OFL-Poppins.txt"), "SIL Open Font License"));
    EXPECT_TRUE(Contains(ReadFile(fonts + "/LICENSE-Material-Symbols.txt"), "Apache License"));
    EXPECT_TRUE(Contains(ReadFile(fonts + "/NOTICE-Material-Symbols.txt"), "changed copy"));
    EXPECT_LE(fs::file_size(fonts + "/material-symbols-rounded-player.woff2"), 20u * 1024);
}

TEST_F(LocalFonts, DemoUsesThemUnlessToldOtherwise) {
    std::string local = folder / "local";
    ASSERT_EQ(RunLumifrost({"demo", local}).status, 0);
    // No font option is given here: local fonts are the default of demo.
    EXPECT_FALSE(Contains(ReadFile(local + "/index.html"), "https:"));
    EXPECT_TRUE(fs::exists(local + "/fonts/lumifrost-fonts.css"));

    std::string remote = folder / "remote";
    ASSERT_EQ(RunLumifrost({"demo", remote, "--remote-fonts"}).status, 0);
    EXPECT_TRUE(
        Contains(ReadFile(remote + "/index.html"), "https://fonts.googleapis.com/css2?family=Poppins"));
    EXPECT_FALSE(fs::exists(remote + "/fonts"));

    std::string plain = folder / "plain";
    ASSERT_EQ(RunLumifrost({"publish", project, plain, "--remote-fonts"}).status, 0);
    EXPECT_FALSE(fs::exists(plain + "/fonts"));
}

TEST_F(LocalFonts, AModuleWithoutInstalledFontsRefusesAndSaysWhere) {
    // The module alone in a folder: no fonts/ beside it.
    std::string module = folder / "lumifrost-player.kvx64";
    fs::copy_file(std::string(LUMIFROST_BIN_DIR) + "/lumifrost-player.kvx64", module);
    CRunResult r = RunLumifrost({"--module", module, "publish", project, folder / "site", "--local-fonts"});
    EXPECT_EQ(r.status, 1);
    // The folder named is the one beside the module that was loaded, not the one in the build
    // folder, which does have fonts.
    EXPECT_TRUE(Contains(r.err, "local fonts are not installed: " + (folder / "fonts/")));
    // The refusal has to come before the page is written.
    EXPECT_FALSE(fs::exists(folder / "site/index.html"));
}

} // namespace
