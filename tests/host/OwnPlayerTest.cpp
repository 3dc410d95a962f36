// Making one's own player from the command line: presets, size, escapes, empty projects,
// several players on a page, the embed fragment, fonts from the site, sample-track and
// icon-library warnings. The real `lumifrost` on real files.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Drives the tool through its commands and checks exit status, output, error text and the files
// left on disk. Most tests start from the fixture's project, which carries the sample tracks;
// those that need a page free of web addresses build a project with a local sound file instead. A
// common pattern is to set values, read them back with get, then publish or embed and search the
// page. Refusals are checked together with their side effects: the project must be unchanged or
// the target folder absent.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Counts occurrences that do not overlap, since the search resumes behind the match. The part must
// not be empty, or the position would not advance and the loop would not end.
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

std::string Lower(std::string text) {
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

class OwnPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        project = folder / "player.lfp";
        CRunResult made = RunLumifrost({"new", project});
        ASSERT_EQ(made.status, 0) << made.err;
    }

    // The output keeps its closing line break, so expected values end in "\n". EXPECT is used
    // because the fatal ASSERT cannot be used in a function that returns a value.
    std::string Get(const std::string& path, const std::string& name) {
        CRunResult r = RunLumifrost({"get", path, name});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    // A project of its own with local tracks that exist.
    std::string OwnProject(const std::string& name, const std::string& title) {
        const std::string path = folder / name;
        const std::string audio = folder / (title + ".wav");
        WriteFile(audio, WavBytes());
        EXPECT_EQ(RunLumifrost({"new", path, "--empty", "--force"}).status, 0);
        CRunResult set = RunLumifrost({"set", path, "track+=" + audio + "|" + title + "|Me|"});
        EXPECT_EQ(set.status, 0) << set.err;
        return path;
    }

    CScratchFolder folder;
    std::string project;
};

TEST_F(OwnPlayer, PresetsByNumberOrNameSetTheirNineColours) {
    ASSERT_EQ(RunLumifrost({"set", project, "preset=Crimson"}).status, 0);
    EXPECT_EQ(Lower(Get(project, "accentPrimaryColor")), "#bc3958\n");
    EXPECT_EQ(Get(project, "glassColor"), "#121012\n");
    EXPECT_EQ(Get(project, "accentTertiaryColor"), "#FF0055\n");
    // A preset given by name is stored as its number.
    EXPECT_EQ(Get(project, "preset"), "4\n");

    ASSERT_EQ(RunLumifrost({"set", project, "preset=2"}).status, 0);
    EXPECT_EQ(Get(project, "glassColor"), "#1E1F22\n");
    EXPECT_EQ(Get(project, "textMainColor"), "#E6E6E6\n");
    EXPECT_EQ(Get(project, "textMutedColor"), "#E6E6E6\n");
    EXPECT_EQ(Get(project, "accentSecondaryColor"), "#FFC457\n");

    // Names in any case; Custom stores 0 and keeps the colours; a later assignment wins.
    ASSERT_EQ(RunLumifrost({"set", project, "preset=gLaSs", "glassColor=#010203"}).status, 0);
    EXPECT_EQ(Get(project, "glassColor"), "#010203\n");
    EXPECT_EQ(Get(project, "trackColor"), "#CCD6E0\n");
    ASSERT_EQ(RunLumifrost({"set", project, "preset=custom"}).status, 0);
    EXPECT_EQ(Get(project, "preset"), "0\n");
    EXPECT_EQ(Get(project, "glassColor"), "#010203\n");
    ASSERT_EQ(RunLumifrost({"set", project, "preset=0"}).status, 0);
    EXPECT_EQ(Get(project, "trackColor"), "#CCD6E0\n");

    // Taken once before the loop; each refused command must leave exactly these bytes.
    const std::string before = ReadFile(project);
    for (const char* bad :
         {"preset=9", "preset=Foo", "preset=-1", "preset=6", "preset=", "preset=Crimson2"}) {
        // The valid brandText comes first on purpose. An unchanged file then proves that one bad
        // assignment discards the whole command, including those before it.
        CRunResult r = RunLumifrost({"set", project, "brandText=changed", bad});
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_TRUE(Contains(r.err, "for preset: expected 0 to 5 or a name: Custom, Midnight")) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(ReadFile(project), before) << bad;
    }
    // --force stores a number as given; an index that names no preset sets no colour.
    ASSERT_EQ(RunLumifrost({"set", project, "--force", "preset=9"}).status, 0);
    EXPECT_EQ(Get(project, "preset"), "9\n");
    EXPECT_EQ(Get(project, "glassColor"), "#010203\n");
    // Even with --force a word that is no preset name is refused, as it gives no number to store.
    EXPECT_EQ(RunLumifrost({"set", project, "--force", "preset=Foo"}).status, 1);
}

TEST_F(OwnPlayer, PresetsListsEachWithItsColours) {
    CRunResult r = RunLumifrost({"presets"});
    ASSERT_EQ(r.status, 0) << r.err;
    // One line for each number from 0 to 5.
    EXPECT_EQ(Count(r.out, "\n"), 6);
    // A reverse search limited to position 0 is a test for "starts with". Custom has no colours
    // behind its name because choosing it changes none.
    EXPECT_EQ(r.out.rfind("0 Custom\n1 Midnight glassColor=#0A0C12 playlistColor=#141822 ", 0), 0u) << r.out;
    EXPECT_TRUE(Contains(
        r.out, "\n4 Crimson glassColor=#121012 playlistColor=#28181E textMutedColor=#F8ECF0 "
               "textMainColor=#F8ECF0 trackColor=#422C32 accentPrimaryColor=#BC3958 "
               "accentSecondaryColor=#DC143C ambientBaseColor=#120A0E accentTertiaryColor=#FF0055\n"))
        << r.out;
    // What it lists is what set gives.
    std::smatch line;
    // Captures the rest of the line for preset 3, up to the line break.
    ASSERT_TRUE(std::regex_search(r.out, line, std::regex("\n3 Light ([^\n]*)\n")));
    ASSERT_EQ(RunLumifrost({"set", project, "preset=3"}).status, 0);
    // Copied to a named string because the regex iterators below refer to its characters, which
    // must outlive the loop.
    std::string expected = line[1];
    std::regex pair("(\\w+)=(#[0-9A-F]{6})");
    int checked = 0;
    for (std::sregex_iterator it(expected.begin(), expected.end(), pair), end; it != end; ++it, ++checked) {
        EXPECT_EQ(Get(project, (*it)[1]), std::string((*it)[2]) + "\n") << (*it)[1];
    }
    // Without this count, a changed output format that matched no pair would skip the loop and
    // pass.
    EXPECT_EQ(checked, 9);
    // Status 2 stands for a wrongly built command line, against 1 for a value that is refused.
    EXPECT_EQ(RunLumifrost({"presets", "extra"}).status, 2);
}

TEST_F(OwnPlayer, SizeIsSetReadAndUsedByPublishAndPreview) {
    EXPECT_EQ(Get(project, "size"), "640x440\n");
    const std::string big = folder / "big.lfp";
    ASSERT_EQ(RunLumifrost({"new", big, "--size", "960x620"}).status, 0);
    EXPECT_EQ(Get(big, "size"), "960x620\n");
    // The size is printed after the other properties and directly before the first track.
    EXPECT_TRUE(Contains(RunLumifrost({"get", big}).out, "\nsize=960x620\ntrack="));

    // The smallest size accepted; one less in either direction is refused below.
    ASSERT_EQ(RunLumifrost({"set", project, "--size", "280x240"}).status, 0);
    EXPECT_EQ(Get(project, "size"), "280x240\n");
    // size also works as an ordinary property beside others, and 8192 is the largest width
    // accepted.
    ASSERT_EQ(RunLumifrost({"set", project, "size=8192x300", "fontSize=12"}).status, 0);
    EXPECT_EQ(Get(project, "size"), "8192x300\n");

    const std::string before = ReadFile(project);
    // The first five break a limit, by as little as one pixel: 279 and 239 below, 8193 above. The
    // others break the form: a missing part, a sign, a capital X, a third number or a leading
    // space. The last is too large for a 32-bit integer and must not wrap round to a size that
    // would be accepted.
    for (const char* bad : {"100x100", "279x240", "280x239", "8193x400", "400x8193", "640", "640x", "x440",
                            "-640x440", "640X440", "640x440x1", " 640x440", "+640x440", "99999999999x440"}) {
        CRunResult set = RunLumifrost({"set", project, "--size", bad});
        EXPECT_EQ(set.status, 1) << bad;
        EXPECT_TRUE(Contains(set.err, std::string("bad size \"") + bad + "\"")) << set.err;
        EXPECT_EQ(ReadFile(project), before) << bad;
        CRunResult made = RunLumifrost({"new", folder / "refused.lfp", "--size", bad});
        EXPECT_EQ(made.status, 1) << bad;
        // The size must be checked before the file is created, or a refused command would leave a
        // project behind.
        EXPECT_FALSE(fs::exists(folder / "refused.lfp")) << bad;
    }

    ASSERT_EQ(RunLumifrost({"publish", big, folder / "site"}).status, 0);
    EXPECT_TRUE(
        Contains(ReadFile(folder / "site/index.html"),
                 "<div id=\"kv_lumifrost1\" style=\"position: relative; margin: 0 auto; width: 960px; "
                 "max-width: 100%; height: 620px;\">\r\n"));
    ASSERT_EQ(RunLumifrost({"preview", big, folder / "big.png"}).status, 0);
    const std::string png = ReadFile(folder / "big.png");
    // The reads below reach byte 23, so a shorter file has to stop the test here.
    ASSERT_GT(png.size(), 24u);
    // Reads four bytes, highest first, as PNG stores its numbers. The cast to uint8_t comes before
    // the shift because a plain char may be negative: 960 is stored as 00 00 03 C0, and C0 would
    // otherwise spread its sign over the upper bits.
    auto u32 = [&](size_t at) {
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
               (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type. The width therefore stands at 16 and the height at 20.
    EXPECT_EQ(u32(16), 960u);
    EXPECT_EQ(u32(20), 620u);
}

TEST_F(OwnPlayer, TextsPrintWithEscapesAndReadBackByteForByte) {
    // brandText holds a line break and a backslash: one line, and set reads it back.
    ASSERT_EQ(RunLumifrost({"set", project, "brandText=a\\nb\\\\c"}).status, 0);
    EXPECT_EQ(Get(project, "brandText"), "a\\nb\\\\c\n");
    CRunResult html = RunLumifrost({"html", project});
    EXPECT_TRUE(Contains(html.out, "a\nb\\c")) << "the record holds the real characters";

    // A text that would forge a track line stays on its own line.
    ASSERT_EQ(RunLumifrost({"set", project, "fontName=x\\ntrack=https://evil.example/|Forged",
                            "track+=C:\\\\Music\\\\new.mp3|Tab\\there|\\r|"})
                  .status,
              0);
    CRunResult all = RunLumifrost({"get", project});
    // Five sample tracks and the added one; the forged text is not counted because no real line
    // break precedes it.
    EXPECT_EQ(Count(all.out, "\ntrack="), 6) << all.out;
    EXPECT_EQ(all.out.rfind("fontName=x\\ntrack=https://evil.example/|Forged\n", 0), 0u) << all.out;
    EXPECT_TRUE(Contains(all.out, "\ntrack=C:\\\\Music\\\\new.mp3|Tab\\there|\\r|\n"));

    // Every value printed by get, given back to set, leaves the record as it was, byte for byte.
    ASSERT_EQ(RunLumifrost({"set", project, "iconPlay=\\x \\q end\\", "brandText=\t\r\\\\n"}).status, 0);
    // The record is the reference for the copy made below, since get alone could hide a difference
    // that it prints alike.
    const std::string record = RunLumifrost({"record", project}).out;
    all = RunLumifrost({"get", project});
    std::vector<std::string> assignments;
    std::string tracks;
    // Splits the output into lines and relies on the last one ending in a line break too. Property
    // lines become assignments unchanged, as they already have the form name=value.
    for (size_t at = 0; at < all.out.size();) {
        size_t end = all.out.find('\n', at);
        std::string line = all.out.substr(at, end - at);
        at = end + 1;
        if (line.rfind("track=", 0) == 0) {
            // Drops the six characters of "track=" and joins the tracks with line breaks, the form
            // in which tracks= takes a whole list.
            tracks += (tracks.empty() ? "" : "\n") + line.substr(6);
        } else {
            assignments.push_back(line);
        }
    }
    assignments.push_back("tracks=" + tracks);
    EXPECT_TRUE(Contains(all.out, "\niconPlay=\\\\x \\\\q end\\\\\n")) << all.out;
    EXPECT_TRUE(Contains(all.out, "\nbrandText=\\t\\r\\\\n\n")) << all.out;

    const std::string copy = folder / "copy.lfp";
    ASSERT_EQ(RunLumifrost({"new", copy, "--empty"}).status, 0);
    // The copy first gets another preset and brand text, so equal records cannot come from
    // defaults that were left alone. The full set must overwrite the colours of Light as well.
    ASSERT_EQ(RunLumifrost({"set", copy, "preset=Light", "brandText=other"}).status, 0);
    std::vector<std::string> args{"set", copy};
    args.insert(args.end(), assignments.begin(), assignments.end());
    CRunResult set = RunLumifrost(args);
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(RunLumifrost({"record", copy}).out, record);
    EXPECT_EQ(RunLumifrost({"get", copy}).out, all.out);

    // Single values and the track list read back the same way.
    const std::string brand = Get(project, "brandText");
    // The line break that get adds is cut from brandText, where it would become part of the value.
    // The track list keeps its own, and the equal record shows that it adds no empty track.
    ASSERT_EQ(RunLumifrost({"set", copy, "brandText=" + brand.substr(0, brand.size() - 1),
                            "tracks=" + Get(project, "tracks")})
                  .status,
              0);
    EXPECT_EQ(RunLumifrost({"record", copy}).out, record);
}

TEST_F(OwnPlayer, RefusalsStayOnOneLine) {
    // The tool turns \n into a real line break before it checks the number, so the message has to
    // escape the value again to stay on one line.
    CRunResult r = RunLumifrost({"set", project, "fontSize=1\\n2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(Contains(r.err, "bad value \"1\\n2\" for fontSize")) << r.err;
}

TEST_F(OwnPlayer, EmptyProjectsHaveNoTracksAndSampleTracksAreWarnedAbout) {
    const std::string empty = folder / "empty.lfp";
    ASSERT_EQ(RunLumifrost({"new", empty, "--empty"}).status, 0);
    // An empty list prints nothing at all, not even a line break.
    EXPECT_EQ(Get(empty, "tracks"), "");
    EXPECT_EQ(Count(RunLumifrost({"get", empty}).out, "track="), 0);
    CRunResult quiet = RunLumifrost({"publish", empty, folder / "empty-site"});
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    // With no tracks there is nothing to warn about, so the error output stays empty.
    EXPECT_EQ(quiet.err, "");

    const std::string second = folder / "second.lfp";
    ASSERT_EQ(RunLumifrost({"new", second}).status, 0);
    CRunResult r = RunLumifrost({"publish", project, second, folder / "site"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Two projects with five sample tracks each. The hint on how to replace them is printed once
    // for the whole command, which makes 11 lines.
    EXPECT_EQ(Count(r.err, "still points at the sample address"), 10) << r.err;
    EXPECT_EQ(Count(r.err, "\n"), 11) << r.err;
    EXPECT_TRUE(Contains(
        r.err, "lumifrost: warning: " + project +
                   ": track 1 \"Crystal Horizons\" still points at the sample address "
                   "https://media.lumifrost.app/support/audio/audio-demo-01.mp3 and will not play\n"));
    // Tracks are numbered from 1 within their own project, so the second project's last one is 5
    // and not 10.
    EXPECT_TRUE(Contains(r.err, "lumifrost: warning: " + second + ": track 5 \"Glass Cathedral\""));
    EXPECT_EQ(Count(r.err, "replace the sample tracks with your own"), 1);
    EXPECT_TRUE(Contains(r.err, "lumifrost new PROJECT --empty"));

    // A track of one's own among them is not a sample.
    ASSERT_EQ(RunLumifrost({"set", project,
                            "tracks=https://example.org/a.mp3|Mine\nhttps://MEDIA.lumifrost.app/x.mp3|Old"})
                  .status,
              0);
    CRunResult one = RunLumifrost({"publish", project, folder / "one"});
    EXPECT_EQ(Count(one.err, "still points at the sample address"), 1) << one.err;
    EXPECT_TRUE(Contains(one.err, "warning: track 2 \"Old\" still points")) << one.err;
}

TEST_F(OwnPlayer, SeveralPlayersShareOnePageAndItsFiles) {
    const std::string a = OwnProject("a.lfp", "Alpha");
    const std::string b = OwnProject("b.lfp", "Beta");
    // Player b gets its own colours and size, so a mix-up of the two players' rules would show.
    ASSERT_EQ(RunLumifrost({"set", b, "preset=Crimson", "--size", "400x500"}).status, 0);
    const std::string two = folder / "two";
    CRunResult r = RunLumifrost({"publish", a, b, two, "--folder-rule", "wav|media"});
    ASSERT_EQ(r.status, 0) << r.err;
    // One page for both projects, so one path is printed.
    EXPECT_EQ(r.out, two + "/index.html\n");
    EXPECT_EQ(r.err, "");
    const std::string page = ReadFile(two + "/index.html");
    EXPECT_FALSE(Contains(page, "http:"));
    EXPECT_FALSE(Contains(page, "https:")) << "no request to another site";
    EXPECT_FALSE(Contains(page, "$ID$"));
    // Each player its wrapper, markup, rules and start-up line, in the order given.
    for (const char* part :
         {"<div id=\"kv_a\" style=", "<div id=\"a\" class=\"lumifrost-player\">", "\r\n#kv_a\r\n",
          "   var a = new LumifrostPlayer('#a');\r\n",
          "<div id=\"kv_b\" style=", "<div id=\"b\" class=\"lumifrost-player\">", "\r\n#kv_b\r\n",
          "   var b = new LumifrostPlayer('#b');\r\n", "width: 400px; max-width: 100%; height: 500px;"}) {
        // Exactly one of each: none would mean a lost player, two a block written again for its
        // neighbour.
        EXPECT_EQ(Count(page, part), 1) << part;
    }
    EXPECT_LT(page.find("id=\"kv_a\""), page.find("id=\"kv_b\""));
    EXPECT_LT(page.find("var a = "), page.find("var b = "));
    // This colour belongs to Crimson, so b's preset reached the shared page.
    EXPECT_TRUE(Contains(page, "--accent-primary: #BC3958;"));
    EXPECT_TRUE(Contains(page, "data-url=\"media/Alpha.wav\""));
    // Each player's facts island inside its wrapper, after its markup.
    EXPECT_LT(page.find("<div id=\"a\" class="),
              page.find("<script type=\"application/json\" id=\"a-facts\">"));
    EXPECT_LT(page.find("<script type=\"application/json\" id=\"a-facts\">"), page.find("<div id=\"kv_b\""));
    EXPECT_LT(page.find("<div id=\"kv_b\""), page.find("<script type=\"application/json\" id=\"b-facts\">"));
    EXPECT_TRUE(Contains(page, "data-url=\"media/Beta.wav\""));
    // The shared files are linked and present once.
    EXPECT_EQ(Count(page, "lumifrost-player.css\">"), 1);
    EXPECT_EQ(Count(page, "lumifrost-player.min.js\"></script>"), 1);
    EXPECT_EQ(Count(page, "fonts/lumifrost-fonts.css"), 1);
    EXPECT_EQ(Count(page, "<style>"), 1);
    EXPECT_TRUE(fs::exists(two + "/fonts/lumifrost-fonts.css"));
    EXPECT_TRUE(fs::exists(two + "/media/Alpha.wav"));
    EXPECT_TRUE(fs::exists(two + "/media/Beta.wav"));

    // A page of one player is the page `publish` always wrote for it.
    ASSERT_EQ(RunLumifrost({"publish", a, folder / "one", "--id", "a", "--folder-rule", "wav|media"}).status,
              0);
    const std::string one = ReadFile(folder / "one/index.html");
    // The rule that concerns neighbouring players is left out when there is just one.
    EXPECT_FALSE(Contains(one, "body > div + div"));
    EXPECT_TRUE(Contains(page, "body > div + div"));
    EXPECT_EQ(Count(one, "new LumifrostPlayer"), 1);
}

TEST(PlayerIds, ComeFromTheFileNames) {
    CScratchFolder folder;
    struct Case {
        const char* file;
        const char* id;
    };
    // The id also becomes a script variable, so characters that do not fit turn into underscores,
    // and a leading digit or a reserved word such as class gets p_ in front. The folder does not
    // count, so the second my-band becomes my_band_2; the file really called my_band_2 then finds
    // that taken and becomes my_band_2_2. Only the last extension is dropped, as a.b.lfp shows,
    // and capitals are kept. The order matters, because earlier projects claim their ids first.
    const Case cases[] = {
        {"my-band.lfp", "my_band"},
        {"2024 Mix.lfp", "p_2024_Mix"},
        {"sub/my-band.lfp", "my_band_2"},
        {"my_band_2.lfp", "my_band_2_2"},
        {"café.lfp", "caf_"},
        {"class.lfp", "p_class"},
        {"a.b.lfp", "a_b"},
        {"A.lfp", "A"},
    };
    std::vector<std::string> args{"publish"};
    fs::create_directories(folder / "sub");
    for (const Case& c : cases) {
        ASSERT_EQ(RunLumifrost({"new", folder / c.file, "--empty"}).status, 0) << c.file;
        args.push_back(folder / c.file);
    }
    args.push_back(folder / "site");
    CRunResult r = RunLumifrost(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = ReadFile(folder / "site/index.html");
    size_t last = 0;
    for (const Case& c : cases) {
        // The closing quote belongs to the search text; without it my_band would also match
        // my_band_2.
        const std::string wrapper = std::string("<div id=\"kv_") + c.id + "\"";
        EXPECT_EQ(Count(page, wrapper), 1) << c.file;
        // Each wrapper must stand behind the previous one, so the page keeps the order of the
        // arguments.
        EXPECT_GT(page.find(wrapper), last) << c.file;
        last = page.find(wrapper);
        EXPECT_TRUE(
            Contains(page, std::string("   var ") + c.id + " = new LumifrostPlayer('#" + c.id + "');"));
    }

    // --id names a single project's player only.
    CRunResult two =
        RunLumifrost({"publish", folder / "A.lfp", folder / "a.b.lfp", folder / "x", "--id", "z"});
    EXPECT_EQ(two.status, 2);
    EXPECT_TRUE(Contains(two.err, "--id names the player of a single project")) << two.err;
    // The first project is good and the second missing. The folder must still not appear, so
    // projects are checked before anything is written.
    CRunResult missing = RunLumifrost({"publish", folder / "A.lfp", folder / "none.lfp", folder / "y"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(Contains(missing.err, "none.lfp: no such file"));
    EXPECT_FALSE(fs::exists(folder / "y"));
}

TEST_F(OwnPlayer, FontsComeFromTheSiteUnlessRemoteFontsAreAsked) {
    const std::string own = OwnProject("own.lfp", "Song");
    // The empty string stands for no option at all, so the loop compares the default with the
    // explicit option.
    for (const char* flag : {"", "--local-fonts"}) {
        const std::string site = folder / (std::string("site") + flag);
        std::vector<std::string> args{"publish", own, site};
        // An empty string must not be passed on, since it would count as one more argument.
        if (*flag) {
            args.push_back(flag);
        }
        CRunResult r = RunLumifrost(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string page = ReadFile(site + "/index.html");
        EXPECT_FALSE(Contains(page, "https:")) << flag;
        EXPECT_TRUE(Contains(page, "<link rel=\"stylesheet\" href=\"fonts/lumifrost-fonts.css\">\r\n"))
            << flag;
        EXPECT_TRUE(fs::exists(site + "/fonts/lumifrost-fonts.css")) << flag;
    }
    CRunResult remote = RunLumifrost({"publish", own, folder / "remote", "--remote-fonts"});
    ASSERT_EQ(remote.status, 0);
    EXPECT_TRUE(
        Contains(ReadFile(folder / "remote/index.html"), "https://fonts.googleapis.com/css2?family=Poppins"));
    EXPECT_FALSE(fs::exists(folder / "remote/fonts"));
    // head prints the lines as the module writes them.
    EXPECT_TRUE(Contains(RunLumifrost({"head", own}).out,
                         "<link rel=\"preconnect\" href=\"https://fonts.googleapis.com\">"));
}

TEST_F(OwnPlayer, EmbedPrintsAFragmentAndWritesTheFilesItNames) {
    const std::string own = OwnProject("own.lfp", "Song");
    WriteFile(folder / "cover.png", "\x89PNG");
    // The second track uses the same sound file as the first and adds a cover, which gives the png
    // rule below something to move.
    ASSERT_EQ(
        RunLumifrost({"set", own, "track+=" + (folder / "Song.wav") + "|Two|Me|" + (folder / "cover.png")})
            .status,
        0);
    const std::string dir = folder / "assets";
    // --out says where the files are written and --assets which address the fragment uses for
    // them; the two need not be alike. The folder rules apply to both, so the script is written to
    // scripts/ and linked as /static/player/scripts/. No rule covers wav, so Song.wav stays at the
    // top.
    CRunResult r = RunLumifrost({"embed", own, "--id", "snip", "--out", dir, "--assets", "/static/player",
                                 "--folder-rule", "png|covers", "--folder-rule", "js|scripts"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string& fragment = r.out;
    EXPECT_FALSE(Contains(fragment, "<html"));
    EXPECT_FALSE(Contains(fragment, "<head>"));
    EXPECT_FALSE(Contains(fragment, "<body"));
    EXPECT_FALSE(Contains(fragment, "$ID$"));
    EXPECT_FALSE(Contains(fragment, "https:"));
    // Links and script file, rules, wrapper with markup, start-up script, in this order.
    const char* const parts[] = {
        "<link rel=\"stylesheet\" href=\"/static/player/fonts/lumifrost-fonts.css\">\r\n",
        "<link rel=\"stylesheet\" href=\"/static/player/lumifrost-player.css\">\r\n",
        "<script type=\"text/javascript\" "
        "src=\"/static/player/scripts/lumifrost-player.min.js\"></script>\r\n",
        "<style>\r\n#kv_snip\r\n{\r\n",
        "</style>\r\n<div id=\"kv_snip\" style=\"position: relative;",
        "<div id=\"snip\" class=\"lumifrost-player\">",
        "data-url=\"/static/player/Song.wav\"",
        "data-cover=\"/static/player/covers/cover.png\"",
        "<script type=\"application/json\" id=\"snip-facts\">",
        "</div>\r\n<script type=\"text/javascript\">\r\n",
        "   var snip = new LumifrostPlayer('#snip');\r\n",
    };
    size_t last = 0;
    for (const char* part : parts) {
        const size_t at = fragment.find(part);
        ASSERT_NE(at, std::string::npos) << part << "\n" << fragment;
        // Compares the first place of each part with that of the part before, which fixes the
        // order of the whole fragment.
        EXPECT_GE(at, last) << part;
        last = at;
    }
    // The closing tag has 9 characters and the line break 2. The fragment must end there, with no
    // text behind the start-up script.
    EXPECT_EQ(fragment.substr(fragment.size() - 11), "</script>\r\n");
    for (const char* file :
         {"lumifrost-player.css", "scripts/lumifrost-player.min.js", "fonts/lumifrost-fonts.css",
          "fonts/material-symbols-rounded-player.woff2", "Song.wav", "covers/cover.png"}) {
        EXPECT_TRUE(fs::is_regular_file(dir + "/" + file)) << file;
    }
    // embed leaves the page to the caller, so it writes the files but no index.
    EXPECT_FALSE(fs::exists(dir + "/index.html"));

    CRunResult remote =
        RunLumifrost({"embed", own, "--out", folder / "remote", "--assets", "", "--remote-fonts"});
    ASSERT_EQ(remote.status, 0) << remote.err;
    EXPECT_TRUE(Contains(remote.out, "https://fonts.googleapis.com/css2?family=Poppins"));
    EXPECT_TRUE(Contains(remote.out, "<link rel=\"stylesheet\" href=\"lumifrost-player.css\">"));
    EXPECT_FALSE(fs::exists(folder / "remote/fonts"));

    // A relative DIR is the address, percent-encoded, for a page in the working folder.
    CRunResult relative = RunLumifrost({"embed", own, "--out", "my player/ü&1"}, "", folder.Path());
    ASSERT_EQ(relative.status, 0) << relative.err;
    EXPECT_TRUE(Contains(relative.out,
                         "<link rel=\"stylesheet\" href=\"my%20player/%C3%BC%261/lumifrost-player.css\">"))
        << relative.out;
    EXPECT_TRUE(Contains(relative.out, "data-url=\"my%20player/%C3%BC%261/Song.wav\""));
    EXPECT_TRUE(fs::is_regular_file(folder / "my player/ü&1/lumifrost-player.min.js"));
}

TEST_F(OwnPlayer, EmbedRefusals) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const std::string dir = folder / "out";
    // Status 2 marks options that are missing or unknown, status 1 a value or file that is
    // refused. The second case differs from the relative folder in the test before: this path
    // cannot serve as the address, so a prefix is demanded. A space or a quote is refused in the
    // prefix, which goes into HTML attributes. An id given by hand is refused when it starts with
    // a digit, not repaired as one taken from a file name is.
    const Case cases[] = {
        {{"embed", project}, 2, "--out DIR is needed"},
        {{"embed", project, "--out", dir}, 2, "give --assets PREFIX"},
        {{"embed", project, "--out", dir, "--assets", "a b"}, 1, "bad --assets \"a b\""},
        {{"embed", project, "--out", dir, "--assets", "x\"y"}, 1, "bad --assets"},
        {{"embed", project, "--out", dir, "--assets", "/p", "--id", "9x"},
         1,
         "\"9x\" is not a valid object id"},
        {{"embed", project, "--out", dir, "--assets", "/p", "--shared", "m/"}, 2, "unknown option --shared"},
        {{"embed", folder / "none.lfp", "--out", dir, "--assets", "/p"}, 1, "none.lfp: no such file"},
    };
    for (const Case& c : cases) {
        CRunResult r = RunLumifrost(c.args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
        // Nothing may reach the output on a refusal, since callers may paste it straight into a
        // page.
        EXPECT_TRUE(r.out.empty());
        // The cases share one folder, so a case that created it would make the later ones fail as
        // well.
        EXPECT_FALSE(fs::exists(dir)) << c.message;
    }
    CRunResult help = RunLumifrost({"embed", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: lumifrost embed PROJECT --out DIR", 0), 0u);
}

TEST(IconsLibrary, MissingOrEmptyFoldersAreReported) {
    CScratchFolder folder;
    fs::create_directories(folder / "empty/Nothing");
    // A folder that exists but holds no font must be told apart from one that does not exist.
    WriteFile(folder / "empty/Nothing/readme.txt", "no font here");
    fs::create_directories(folder / "lib/Test Icons");
    // The capital extension and the one-byte content show that the font is found by its name, in
    // either case, without being read as a font.
    WriteFile(folder / "lib/Test Icons/test.TTF", "x");

    CRunResult missing = RunLumifrost({"icons", "map", "Linea Arrows", "--library", folder / "nowhere"});
    EXPECT_EQ(missing.status, 1);
    // Two messages are expected: a warning that names the folder, then the error that ends the
    // command.
    EXPECT_TRUE(Contains(missing.err, "lumifrost: warning: --library folder " + (folder / "nowhere") +
                                          " does not exist\n"))
        << missing.err;
    EXPECT_TRUE(Contains(missing.err, "lumifrost: no icon font found in the folder given\n")) << missing.err;
    EXPECT_EQ(missing.out, "");

    CRunResult empty = RunLumifrost({"icons", "file", "Nothing", "--library", folder / "empty"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_TRUE(Contains(empty.err, "--library folder " + (folder / "empty") + " holds no font"))
        << empty.err;

    // One folder that holds a font is enough; the other is still reported.
    CRunResult half = RunLumifrost(
        {"icons", "file", "Test Icons", "--library", folder / "lib", "--fontawesome", folder / "nowhere"});
    EXPECT_EQ(half.status, 0) << half.err;
    // The whole error text is compared, so the good library folder must not cause a warning of its
    // own.
    EXPECT_EQ(half.err,
              "lumifrost: warning: --fontawesome folder " + (folder / "nowhere") + " does not exist\n");
    EXPECT_EQ(half.out, (folder / "lib") + "/Test Icons/test.TTF\n");

    // This folder exists and holds a font, but Font Awesome is looked for under one fixed file
    // name.
    CRunResult noFa = RunLumifrost({"icons", "file", "Font Awesome", "--fontawesome", folder / "lib"});
    EXPECT_EQ(noFa.status, 1);
    EXPECT_TRUE(Contains(noFa.err, "holds no fontawesome-webfont.ttf")) << noFa.err;

    // No folder given: the built-in tables, no warning.
    CRunResult builtIn = RunLumifrost({"icons", "glyph", "Font Awesome", "glass", "--code"});
    EXPECT_EQ(builtIn.status, 0);
    EXPECT_EQ(builtIn.err, "");
}

} // namespace
