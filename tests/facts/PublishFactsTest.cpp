// `lumifrost publish` with facts: the island sits beside an unchanged markup, flags shape it,
// and a second publish takes every fact from the cache.
#include "FactsTestSupport.h"
#include "HostRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Runs the lumifrost commands on a project of five tracks and checks exit status, error output and
// the published index.html. SetUp builds the project in a scratch folder and names the cache
// folder through the environment, which has to happen before the first publish. The tests then
// publish with different flags, or twice with the audio bytes swapped in between, to see which
// facts reach the island. The last test starts a copied program through a shell instead, with its
// analysis module left out.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty: it would be found at each
    // position and the loop would not end.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

class PublishFacts : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaces whatever is set, so the tests neither read nor fill the user's own cache.
        setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        fs::copy_file(Fixture("song.ogg"), folder / "song.ogg");
        fs::copy_file(Fixture("no-header.mp3"), folder / "rough.mp3");
        WriteFile(folder / "broken.m4a", "not an mp4 at all, just text");
        project = folder / "player.lfp";
        ASSERT_EQ(RunLumifrost({"new", project}).status, 0);
        // The order fixes the track numbers and columns looked for below: 1 and 5 get facts, 2 is
        // a web address, 3 is missing and 4 cannot be decoded.
        const std::string tracks = "tracks=" + (folder / "song.ogg") + "|Song|A\n" +
                                   "https://example.org/web.mp3|Web\n" + (folder / "gone.wav") + "|Gone\n" +
                                   (folder / "broken.m4a") + "|Broken\n" + (folder / "rough.mp3") + "|Rough";
        ASSERT_EQ(RunLumifrost({"set", project, tracks}).status, 0);
    }
    CScratchFolder folder;
    std::string project;
};

TEST_F(PublishFacts, IslandFollowsTheUnchangedMarkupInsideTheWrapper) {
    CRunResult r = RunLumifrost({"publish", project, folder / "site", "--id", "radio", "--waveform",
                                 "--normalize=-30", "--no-resume"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.err, "track 3: audio file \"" + (folder / "gone.wav") + "\" does not exist"))
        << r.err;
    EXPECT_TRUE(Contains(r.err, "lumifrost: warning: track 4: audio file \"" + (folder / "broken.m4a") +
                                    "\" cannot be read or decoded ("))
        << r.err;
    EXPECT_TRUE(Contains(r.err, "); it is published without facts\n")) << r.err;

    const std::string page = ReadFile(folder / "site/index.html");
    CRunResult html = RunLumifrost({"html", project});
    ASSERT_EQ(html.status, 0);
    // The html command prints the markup with a placeholder for the id. Filled with the value
    // given to --id, it must be found in the page as it is.
    const std::string markup = Replace(html.out, "$ID$", "radio");
    const std::string island = "<script type=\"application/json\" id=\"radio-facts\" data-resume=\"off\">";
    const size_t at = page.find(markup);
    ASSERT_NE(at, std::string::npos) << "markup changed";
    // Comparing right at the end of the markup leaves no room for anything between it and the
    // island.
    EXPECT_EQ(page.compare(at + markup.size(), island.size(), island), 0)
        << page.substr(at + markup.size(), 200);
    const size_t end = page.find("</script>\r\n", at + markup.size());
    ASSERT_NE(end, std::string::npos);
    // The closing div comes after the island, which shows that the island lies inside the wrapper.
    EXPECT_EQ(page.substr(end), "</script>\r\n</div>\r\n</body>\r\n</html>\r\n");

    // Five tracks: two with facts; the decoded length of the MP3 whose header guesses it.
    const std::string json =
        page.substr(at + markup.size() + island.size(), end - at - markup.size() - island.size());
    EXPECT_EQ(json.rfind("{\"v\":1,\"d\":[4.2,null,null,null,4.2", 0), 0u) << json;
    // Gains are matched only as far as "0.", since their digits depend on the loudness of the
    // fixtures. It is enough that both songs are turned down for a target of -30.
    EXPECT_TRUE(Contains(json, "],\"g\":[0.") && Contains(json, ",null,null,null,0.")) << json;
    EXPECT_TRUE(Contains(json, "],\"p\":[\"") && Contains(json, "\",null,null,null,\"")) << json;
    EXPECT_EQ(json.substr(json.size() - 3), "\"]}") << json;
}

TEST_F(PublishFacts, PublishingAgainReadsNoAudioFileForItsFacts) {
    const std::vector<std::string> args = {"publish", project, folder / "site", "--waveform", "--normalize"};
    CRunResult first = RunLumifrost(args);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string page = ReadFile(folder / "site/index.html");
    ASSERT_TRUE(
        Contains(page, "<script type=\"application/json\" id=\"lumifrost1-facts\">{\"v\":1,\"d\":[4.2,"));

    // Same size, same modification time, other bytes: only a look at the audio would notice.
    for (const char* name : {"song.ogg", "rough.mp3"}) {
        const std::string path = folder / name;
        struct stat before;
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        WriteFile(path, std::string(static_cast<size_t>(before.st_size), '\0'));
        // Writing gives the file a new modification time, and the cache entry would no longer
        // match. The times read before are put back to the nanosecond.
        struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    CRunResult second = RunLumifrost(args);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err, first.err); // the broken file is still reported
    EXPECT_EQ(ReadFile(folder / "site/index.html"), page);

    // Without a cache the changed bytes are found out.
    setenv("XDG_CACHE_HOME", (folder / "other-cache").c_str(), 1);
    // The other cache folder starts empty, so the files have to be opened and the zero bytes fail
    // to decode.
    CRunResult fresh = RunLumifrost(args);
    EXPECT_TRUE(Contains(fresh.err, "track 1: audio file \"" + (folder / "song.ogg") + "\" cannot be read"))
        << fresh.err;
}

TEST_F(PublishFacts, PlainPublishCarriesDurationsOnlyAndBadTargetsAreRefused) {
    CRunResult r = RunLumifrost({"publish", project, folder / "site"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(
        Contains(ReadFile(folder / "site/index.html"),
                 "<script type=\"application/json\" id=\"lumifrost1-facts\">{\"v\":1,\"d\":[4.2,null,null,"
                 "null,4.2"));
    // A word in place of a number, a target beyond either end of the range and a value for a flag
    // that takes none. Each ends with status 2 before the site folder is made.
    for (const char* bad : {"--normalize=loud", "--normalize=5", "--normalize=-100", "--waveform=1"}) {
        CRunResult refused = RunLumifrost({"publish", project, folder / "other", bad});
        EXPECT_EQ(refused.status, 2) << bad;
        EXPECT_FALSE(fs::exists(folder / "other")) << bad;
    }
    // Tracks with nothing to learn give the page of old: no island.
    ASSERT_EQ(RunLumifrost({"set", project, "tracks=https://example.org/a.mp3|A"}).status, 0);
    ASSERT_EQ(RunLumifrost({"publish", project, folder / "web"}).status, 0);
    EXPECT_FALSE(Contains(ReadFile(folder / "web/index.html"), "application/json"));
}

} // namespace

namespace {

TEST_F(PublishFacts, WithoutTheAnalysisModuleThePageIsPublishedWithOneWarning) {
    // The program and what it loads, less lumifrost-audio.so (and the fonts, so the service's).
    const std::string bin = folder / "bin";
    fs::create_directories(bin);
    for (const char* name : {"lumifrost", "liblumifrost-platform.so", "lumifrost-player.kvx64"}) {
        fs::copy_file(std::string(LUMIFROST_BIN_DIR) + "/" + name, bin + "/" + name);
    }
    // The shell can start the copy only if it may be executed.
    fs::permissions(bin + "/lumifrost", fs::perms::owner_all);
    const std::string command = "'" + bin + "/lumifrost' publish '" + project + "' '" + (folder / "site") +
                                "' --waveform --remote-fonts --module '" + bin + "/lumifrost-player.kvx64'";
    // The order of the redirections matters: errors first go to the captured output, then standard
    // output alone is dropped. The other way round both would be lost.
    const std::string err = Capture("(" + command + " 2>&1 >/dev/null)");
    EXPECT_TRUE(Contains(err, "lumifrost: warning: audio files cannot be analysed (")) << err;
    // The three are song.ogg, broken.m4a and rough.mp3; the web address and the missing file are
    // not counted.
    EXPECT_TRUE(Contains(err, "); 3 tracks are published without facts\n")) << err;
    // The general warning stands for all files, so even the broken one is not named on its own.
    EXPECT_FALSE(Contains(err, "cannot be read or decoded")) << err;
    const std::string page = ReadFile(folder / "site/index.html");
    EXPECT_FALSE(Contains(page, "application/json"));
    // Only the island is left out; the player is still on the page.
    EXPECT_TRUE(Contains(page, "class=\"lumifrost-player\""));
}

} // namespace
