// `lumifrost publish` and `lumifrost demo` write real sites into scratch folders.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// Runs the publish and demo commands against scratch folders and inspects what lands on disk: the
// page text, the copied web files and media, the warnings and the exit status. The fixture gives a
// test its own new project, which the tests change with the set command before publishing. The
// demo test needs no project; it decodes the generated sounds and pictures far enough to judge
// their length, loudness and size, then reads back the project stored with the site.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Gives the source tree's copy of a web file, for comparison with the published one.
std::string Source(const std::string& name) {
    return ReadFile(std::string(LUMIFROST_SOURCE_DIR) + "/webruntime/" + name);
}

class Publish : public ::testing::Test {
protected:
    void SetUp() override {
        project = folder / "player.lfp";
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
        // project.
        ASSERT_EQ(RunLumifrost({"new", project}).status, 0);
    }
    CScratchFolder folder;
    std::string project;
};

TEST_F(Publish, WritesACompletePageWithTheIdReplaced) {
    std::string site = folder / "site";
    CRunResult r = RunLumifrost({"publish", project, site});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, site + "/index.html\n");
    // Only the five sample tracks are reported: they point at the sample address.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 6) << r.err;
    // Position 0 means that this warning must open the error output.
    EXPECT_EQ(
        r.err.find("lumifrost: warning: track 1 \"Crystal Horizons\" still points at the sample address"),
        0u);
    std::string page = ReadFile(site + "/index.html");
    EXPECT_EQ(
        page.rfind("<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n", 0), 0u);
    EXPECT_FALSE(Contains(page, "$ID$"));
    EXPECT_TRUE(Contains(page, "   var lumifrost1 = new LumifrostPlayer('#lumifrost1');\r\n"));
    EXPECT_TRUE(Contains(page, "<link rel=\"stylesheet\" href=\"lumifrost-player.css\">\r\n"));
    EXPECT_TRUE(Contains(page, "<style>\r\n"));
    EXPECT_TRUE(Contains(page, "#kv_lumifrost1\r\n{\r\n   height: auto !important;\r\n}\r\n"));
    EXPECT_TRUE(Contains(page, "<div id=\"kv_lumifrost1\""));
    EXPECT_TRUE(Contains(page, "<div id=\"lumifrost1\" class=\"lumifrost-player\">\r\n"));
    // The closing text is 26 characters, 8 + 9 + 9 with the line ends, so nothing may follow it.
    EXPECT_EQ(page.substr(page.size() - 26), "</div>\r\n</body>\r\n</html>\r\n");
    // The head comes before the rules, the rules before the body.
    EXPECT_LT(page.find("fonts/lumifrost-fonts.css"), page.find("<style>"));
    EXPECT_LT(page.find("</head>"), page.find("class=\"lumifrost-player\""));
    for (const char* file : {"lumifrost-player.css", "lumifrost-player.min.js"}) {
        EXPECT_EQ(ReadFile(site + "/" + file), Source(file)) << file;
    }

    // Publishing again replaces the page; another id is used everywhere.
    CRunResult other = RunLumifrost({"publish", project, site, "--id", "Player_2"});
    ASSERT_EQ(other.status, 0) << other.err;
    page = ReadFile(site + "/index.html");
    // The class and file names contain "lumifrost-player", not "lumifrost1", so any match would be
    // left over from the default id.
    EXPECT_FALSE(Contains(page, "lumifrost1"));
    EXPECT_TRUE(Contains(page, "var Player_2 = new LumifrostPlayer('#Player_2');"));
    EXPECT_TRUE(Contains(page, "#kv_Player_2"));
}

TEST_F(Publish, RefusesIdsThatCannotServeAsIdSelectorAndVariable) {
    // These cover a leading digit, characters outside letters, digits and underscore, an empty id,
    // reserved words and the placeholder itself.
    for (const char* id :
         {"9lives", "my-player", "my player", "", "var", "class", "x.y", "$ID$", "café", "a'b"}) {
        std::string site = folder / "site";
        CRunResult r = RunLumifrost({"publish", project, site, "--id", id});
        EXPECT_EQ(r.status, 1) << id;
        EXPECT_TRUE(Contains(r.err, "is not a valid object id")) << r.err;
        // The id has to be refused before anything is written, so not even the output folder may
        // appear.
        EXPECT_FALSE(fs::exists(site)) << id;
    }
    // "variable" shows that a reserved word is refused only as a whole, not as the start of a
    // name.
    for (const char* id : {"_", "a9", "Lumi_Frost_3", "variable"}) {
        CRunResult r = RunLumifrost({"publish", project, folder / id, "--id", id});
        EXPECT_EQ(r.status, 0) << id << r.err;
    }
}

TEST_F(Publish, CopiesLocalMediaAndWarnsAboutMissingOnes) {
    // These bytes carry the RIFF and WAVE marks but no sound, so the file exists and is copied yet
    // cannot be decoded.
    WriteFile(folder / "song.wav", "RIFF....WAVE");
    WriteFile(folder / "art.png", "\x89PNG");
    std::string tracks = "tracks=" + (folder / "song.wav") + "|Song|Me|" + (folder / "art.png") + "\n" +
                         (folder / "gone.mp3") + "|Gone||" + (folder / "gone.png") +
                         "\nhttps://example.org/a.mp3|Web";
    ASSERT_EQ(RunLumifrost({"set", project, tracks}).status, 0);
    std::string site = folder / "site";
    CRunResult r = RunLumifrost(
        {"publish", project, site, "--folder-rule", "wav|media", "--folder-rule", "png|media\\covers"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole output is compared, so the order counts: the missing files of track 2 come before
    // the undecodable file of track 1, and the web track gives no warning.
    EXPECT_EQ(r.err, "lumifrost: warning: track 2: audio file \"" + (folder / "gone.mp3") +
                         "\" does not exist; it is not published\n"
                         "lumifrost: warning: track 2: cover file \"" +
                         (folder / "gone.png") + "\" does not exist; it is not published\n"
                         "lumifrost: warning: track 1: audio file \"" + (folder / "song.wav") +
                         "\" cannot be read or decoded (not a recognised audio format); it is "
                         "published without facts\n");
    EXPECT_EQ(ReadFile(site + "/media/song.wav"), "RIFF....WAVE");
    EXPECT_EQ(ReadFile(site + "/media/covers/art.png"), "\x89PNG");
    std::string page = ReadFile(site + "/index.html");
    EXPECT_TRUE(Contains(page, "data-url=\"media/song.wav\""));
    EXPECT_TRUE(Contains(page, "data-url=\"https://example.org/a.mp3\""));

    // --root sends the media to the site root, the web files stay in OUTDIR.
    std::string root = folder / "root";
    // The output folder and the root are separate here, so each check below can be met only by the
    // right one.
    ASSERT_EQ(RunLumifrost({"publish", project, site + "/sub", "--root", root, "--folder-rule", "wav|media"})
                  .status,
              0);
    EXPECT_TRUE(fs::exists(root + "/media/song.wav"));
    EXPECT_TRUE(fs::exists(site + "/sub/lumifrost-player.min.js"));
}

TEST_F(Publish, FiledBreakpointsBecomeMediaBlocks) {
    ASSERT_EQ(RunLumifrost({"set", project, "--breakpoint", "1", "coverSize=111"}).status, 0);
    ASSERT_EQ(RunLumifrost({"publish", project, folder / "site"}).status, 0);
    std::string page = ReadFile(folder / "site/index.html");
    size_t block = page.find("@media (max-width: 767px)\r\n{\r\n#lumifrost1\r\n");
    // The search for the width starts at this block, so an equal rule earlier in the page cannot
    // satisfy it.
    ASSERT_NE(block, std::string::npos) << page;
    EXPECT_NE(page.find("   width: 111px;\r\n", block), std::string::npos);
    // Only breakpoint 1 was given a setting, and a breakpoint without one must leave no media
    // block.
    EXPECT_FALSE(Contains(page, "max-width: 991px"));
    EXPECT_LT(block, page.find("</style>"));
}

// Reads a 16-bit mono WAV: the sample rate and the samples.
bool ReadWav(const std::string& bytes, int& rate, std::vector<int16_t>& samples) {
    // The fixed offsets used below assume a plain 44-byte header, so anything shorter is turned
    // away before they are read.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return false;
    }
    auto u32 = [&](size_t at) {
        // Each byte goes through uint8_t first; a negative char would otherwise be sign-extended
        // and spoil the higher bits.
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    rate = static_cast<int>(u32(24));
    uint32_t data = u32(40);
    // Byte 22 is the channel count and byte 34 the bits per sample. The data must fill the file
    // exactly, which rules out further chunks after it.
    if (bytes[22] != 1 || bytes[34] != 16 || 44 + data != bytes.size()) {
        return false;
    }
    samples.resize(data / 2);
    std::memcpy(samples.data(), bytes.data() + 44, data);
    return true;
}

TEST(Demo, PublishesFiveSynthesisedTracksWithCovers) {
    CScratchFolder folder;
    std::string site = folder / "demo";
    CRunResult r = RunLumifrost({"demo", site});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, site + "/index.html\n");
    // Unlike a newly made project, the demo must publish without a single warning.
    EXPECT_TRUE(r.err.empty()) << r.err;
    std::string page = ReadFile(site + "/index.html");
    EXPECT_FALSE(Contains(page, "$ID$"));

    // Whole file contents go into the sets, so five entries at the end prove that no two tracks or
    // covers are alike.
    std::set<std::string> sounds;
    int wavs = 0;
    int covers = 0;
    std::set<std::string> pictures;
    for (const auto& entry : fs::directory_iterator(site + "/media")) {
        std::string name = entry.path().filename().string();
        std::string bytes = ReadFile(entry.path().string());
        EXPECT_TRUE(Contains(page, "media/" + name)) << name;
        if (entry.path().extension() == ".wav") {
            ++wavs;
            int rate = 0;
            std::vector<int16_t> samples;
            ASSERT_TRUE(ReadWav(bytes, rate, samples)) << name;
            // With one channel, samples divided by rate is the length in seconds.
            double seconds = static_cast<double>(samples.size()) / rate;
            EXPECT_GE(seconds, 5.0) << name;
            EXPECT_LE(seconds, 15.0) << name;
            // Audible, not clipped.
            double sum = 0;
            int peak = 0;
            for (int16_t s : samples) {
                sum += double(s) * s;
                peak = std::max(peak, std::abs(int(s)));
            }
            // This is the root mean square on a scale that ends at 32767; near silence would fall
            // below 1000.
            EXPECT_GT(std::sqrt(sum / samples.size()), 1000.0) << name;
            EXPECT_LT(peak, 32767) << name;
            sounds.insert(bytes);
        } else if (entry.path().extension() == ".webp") {
            // Lossy WebP ("VP8 " chunk) of the 480 px square cover, a small fraction of its PNG.
            ++covers;
            ASSERT_GT(bytes.size(), 30u) << name;
            EXPECT_EQ(bytes.substr(0, 4), "RIFF") << name;
            EXPECT_EQ(bytes.substr(8, 8), "WEBPVP8 ") << name;
            // After 12 bytes of RIFF header, 8 of chunk header, 3 of frame tag and 3 of start
            // code, the width stands at 26 and the height at 28. Each uses the low 14 bits; the
            // top two hold a scaling hint and are masked off.
            auto u16 = [&](size_t at) { return (uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8) & 0x3FFF; };
            EXPECT_EQ(u16(26), 480) << name;
            EXPECT_EQ(u16(28), 480) << name;
            EXPECT_LT(bytes.size(), 40u * 1024) << name;
            pictures.insert(bytes);
        } else {
            // Anything but a sound or a cover in the media folder fails the test.
            ADD_FAILURE() << "unexpected media file " << name;
        }
    }
    EXPECT_EQ(wavs, 5);
    EXPECT_EQ(covers, 5);
    EXPECT_EQ(pictures.size(), 5u);
    EXPECT_EQ(sounds.size(), 5u);

    // The project beside the site can be read and republished.
    CRunResult tracks = RunLumifrost({"get", site + "/project/demo.lfp", "tracks"});
    ASSERT_EQ(tracks.status, 0) << tracks.err;
    // The command prints one line per track, so line ends count the tracks.
    EXPECT_EQ(std::count(tracks.out.begin(), tracks.out.end(), '\n'), 5);
    // The tracks must name the files in the project folder, not the published copies under media.
    EXPECT_TRUE(Contains(tracks.out, site + "/project/glacier-lights.wav|Glacier Lights|"));
    EXPECT_TRUE(Contains(tracks.out, site + "/project/glacier-lights.webp\n"));
    EXPECT_FALSE(fs::exists(site + "/project/glacier-lights.png"));
}

} // namespace
