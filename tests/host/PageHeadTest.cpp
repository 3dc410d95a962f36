// The host's lines in a published page's head: its icon, drawn from the player's logo, and its
// description.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace {

// Reads a published page's head and favicon.ico back and checks them against expected text and
// pixels. The fixture makes a fresh project for a test, and its Publish runs the program on it and
// returns the page up to the end of its head. The icon test decodes the logo bitmap by hand and
// compares it with the icon pixel by pixel, both through this little-endian reader. The reader
// goes from the highest offset down, so the bytes 10 27 give 0x2710, and a read past the end
// throws instead of yielding a wrong value.
std::uint32_t LittleEndian(const std::string& bytes, size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
    }
    return value;
}

// Pixels of an 8-bit palette BMP (the logo resource) as 0xRRGGBB, top row first.
std::vector<std::uint32_t> ReadPaletteBmp(const std::string& bmp, int& width, int& height) {
    // The file header keeps the offset of the pixels at byte 10; the info header at byte 14 starts
    // with its own size, which is why the palette lies at 14 plus that size.
    const std::uint32_t pixels = LittleEndian(bmp, 10, 4);
    const std::uint32_t header = LittleEndian(bmp, 14, 4);
    width = static_cast<int>(LittleEndian(bmp, 18, 4));
    height = static_cast<int>(LittleEndian(bmp, 22, 4));
    EXPECT_EQ(LittleEndian(bmp, 28, 2), 8u);
    const size_t palette = 14 + header;
    // Rows are padded to a multiple of four bytes, so 33 pixels take 36.
    const int stride = (width + 3) / 4 * 4;
    std::vector<std::uint32_t> out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t index = static_cast<std::uint8_t>(bmp.at(pixels + (height - 1 - y) * stride + x));
            // A palette entry is blue, green, red and a spare byte; three bytes read little-endian
            // give 0xRRGGBB.
            out.push_back(LittleEndian(bmp, palette + 4 * index, 3));
        }
    }
    return out;
}

// If the closing tag is missing, find gives npos and the whole page comes back.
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
        // ASSERT cannot be used in a function that returns a value, so a failed run is recorded
        // here and the test goes on to read the page.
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
    // The cases share one project and their settings stay in it, so order matters: the first needs
    // the untouched sample tracks, and the last still has the empty brand and tracks of the case
    // before it.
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
        // The first and last match coincide only when the tag stands in the head once.
        EXPECT_EQ(head.find("<meta name=\"description\""), head.rfind("<meta name=\"description\""))
            << c.name;
    }
}

TEST_F(PageHead, NamesAnIconDrawnFromThePlayersLogo) {
    std::string head = Publish({"--local-fonts"});
    // After the title, before anything the module's head lines bring in.
    size_t icon = head.find("<link rel=\"icon\" href=\"favicon.ico\">\r\n");
    ASSERT_NE(icon, std::string::npos) << head;
    EXPECT_LT(head.find("</title>"), icon);
    EXPECT_LT(icon, head.find("<link rel=\"stylesheet\""));

    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> logo =
        ReadPaletteBmp(ReadFile(std::string(LUMIFROST_SOURCE_DIR) + "/module/res/logo.bmp"), width, height);
    const std::string ico = ReadFile(folder / "site/favicon.ico");
    // One 32-bit image of the logo's size, right after the directory.
    ASSERT_GE(ico.size(), 62u);
    EXPECT_EQ(LittleEndian(ico, 0, 4), 0x00010000u);
    EXPECT_EQ(LittleEndian(ico, 4, 2), 1u);
    // The directory has one byte for each side, so this comparison needs a logo under 256 pixels
    // each way.
    EXPECT_EQ(LittleEndian(ico, 6, 1), static_cast<std::uint32_t>(width));
    EXPECT_EQ(LittleEndian(ico, 7, 1), static_cast<std::uint32_t>(height));
    EXPECT_EQ(LittleEndian(ico, 12, 2), 32u);
    const std::uint32_t size = LittleEndian(ico, 14, 4);
    const std::uint32_t offset = LittleEndian(ico, 18, 4);
    EXPECT_EQ(offset + size, ico.size());
    EXPECT_EQ(LittleEndian(ico, offset + 4, 4), static_cast<std::uint32_t>(width));
    // An icon's bitmap header counts the colour rows and the mask rows together, hence twice the
    // height.
    EXPECT_EQ(LittleEndian(ico, offset + 8, 4), static_cast<std::uint32_t>(2 * height));
    const size_t pixels = offset + 40;
    const size_t mask = pixels + 4u * width * height;
    // The mask has one bit per pixel and rows padded to 32 bits: 32 pixels take 4 bytes, 33 take
    // 8.
    const int maskStride = (width + 31) / 32 * 4;
    int transparent = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int row = height - 1 - y; // rows bottom-up
            const std::uint32_t got = LittleEndian(ico, pixels + 4u * (row * width + x), 4);
            // The leftmost pixel is the top bit of its byte: x = 10 is bit 5 of byte 1.
            const bool masked =
                (static_cast<std::uint8_t>(ico.at(mask + row * maskStride + x / 8)) >> (7 - x % 8)) & 1;
            const std::uint32_t want = logo[static_cast<size_t>(y * width + x)];
            // The logo's grey mask colour is the icon's transparent ground.
            if (want == 0xC0C0C0u) {
                EXPECT_EQ(got >> 24, 0u) << x << "," << y;
                EXPECT_TRUE(masked) << x << "," << y;
                ++transparent;
            } else {
                EXPECT_EQ(got, 0xFF000000u | want) << x << "," << y;
                EXPECT_FALSE(masked) << x << "," << y;
            }
        }
    }
    // Both kinds of pixel must occur, or one branch above would have checked nothing.
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, width * height);
}

} // namespace
