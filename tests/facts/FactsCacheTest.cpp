// The analysis cache: publishing again opens no audio file, a changed file is analysed
// again, and a damaged cache entry is never trusted.
#include "publish/facts/FactsCache.h"
#include "FactsTestSupport.h"
#include "HostRun.h"
#include "publish/facts/TrackFacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Gathers facts for copies of three fixture songs in a scratch folder and tells from the number of
// audio files opened whether a result came from the cache or from a new analysis. Gather is the
// common step: a test changes a file, a cache entry or a request flag, gathers again and compares
// count and facts. The cache folder lies inside the scratch folder, so a fixture starts with an
// empty cache. Warnings pile up in the fixture until a test clears them. The default cache folder
// and Base64 are tested apart, without the fixture.
class FactsCache : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"song.mp3", "song.ogg", "song.flac"}) {
            fs::copy_file(Fixture(name), folder / name);
            paths.push_back(folder / name);
        }
        request.cacheFolder = folder / "cache";
        request.waveform = true;
        request.normalize = true;
        request.warn = [this](const std::string& message) { warnings.push_back(message); };
    }
    // Facts of every path, and how many audio files were opened to learn them.
    long Gather(std::vector<CTrackFacts>& facts) {
        // The counter is not reset here, so only the difference between two readings belongs to
        // this call.
        const long before = AudioFilesOpened();
        facts = GatherTrackFacts(paths, request);
        return AudioFilesOpened() - before;
    }
    CScratchFolder folder;
    std::vector<std::string> paths;
    CFactsRequest request;
    std::vector<std::string> warnings;
};

// The size check is an ASSERT so that the loop cannot index past the shorter list. Doubles are
// compared exactly: a value read from the cache must equal the analysed one, not come close to it.
// A NaN would fail even against itself.
void ExpectSameFacts(const std::vector<CTrackFacts>& a, const std::vector<CTrackFacts>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].known, b[i].known) << i;
        EXPECT_EQ(a[i].analysis.duration, b[i].analysis.duration) << i;
        EXPECT_EQ(a[i].analysis.loudness, b[i].analysis.loudness) << i;
        EXPECT_EQ(a[i].analysis.peaks, b[i].analysis.peaks) << i;
    }
}

TEST_F(FactsCache, SecondRunOpensNoAudioFileUntilAFileChanges) {
    std::vector<CTrackFacts> first, second;
    EXPECT_EQ(Gather(first), 3);
    EXPECT_EQ(Gather(second), 0);
    ExpectSameFacts(first, second);
    EXPECT_TRUE(warnings.empty());

    // Another modification time: that file alone is analysed again.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 5}};
    // UTIME_OMIT leaves the access time alone, and the modification time becomes 1700000000 s and
    // 5 ns. The bytes stay as they were, so the file is opened again but must give the same facts.
    ASSERT_EQ(utimensat(AT_FDCWD, paths[1].c_str(), times, 0), 0);
    EXPECT_EQ(Gather(second), 1);
    ExpectSameFacts(first, second);

    // A plain run is served by entries that hold more than it needs.
    request.waveform = request.normalize = false;
    EXPECT_EQ(Gather(second), 0);
    EXPECT_TRUE(second[0].analysis.hasPeaks);
}

TEST_F(FactsCache, EntriesWithoutWhatIsAskedForAreCompletedOnce) {
    request.waveform = request.normalize = false;
    std::vector<CTrackFacts> facts;
    EXPECT_EQ(Gather(facts), 3);
    EXPECT_FALSE(facts[0].analysis.hasPeaks);
    request.waveform = true;
    EXPECT_EQ(Gather(facts), 3);
    EXPECT_TRUE(facts[0].analysis.hasPeaks);
    EXPECT_FALSE(facts[0].analysis.hasLoudness);
    request.normalize = true;
    EXPECT_EQ(Gather(facts), 3);
    // Loudness was added without losing the peaks.
    request.waveform = true;
    // No file opened means the entries now hold both peaks and loudness.
    EXPECT_EQ(Gather(facts), 0);
    EXPECT_TRUE(facts[2].analysis.hasPeaks && facts[2].analysis.hasLoudness);
}

TEST_F(FactsCache, SlowAnalysisShowsOneProgressLineAndItsEnd) {
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    request.progress = log;
    request.progressAfter = 0; // as if a second had passed
    std::vector<CTrackFacts> facts;
    EXPECT_EQ(Gather(facts), 3);
    // C requires a positioning call between writing to a stream and reading from it.
    std::rewind(log);
    char text[512] = {};
    const size_t got = std::fread(text, 1, sizeof text - 1, log);
    std::fclose(log);
    const std::string lines(text, got);
    // Not a terminal: no carriage returns, one line when it starts to take long, one at the end.
    EXPECT_EQ(lines.rfind("lumifrost: analysing 3 audio files...\nlumifrost: analysed 3 audio files in ", 0),
              0u)
        << lines;
    // Only the tail is compared, as the seconds before it differ from run to run.
    EXPECT_EQ(lines.substr(lines.size() - 3), " s\n") << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);

    // Quick work says nothing.
    log = std::tmpfile();
    // The entries of the first gather are still there, so this run opens nothing and stays below
    // the limit of one second.
    request.progress = log;
    request.progressAfter = 1;
    EXPECT_EQ(Gather(facts), 0);
    // The position of a fresh file moves with what is written, so 0 means no output.
    EXPECT_EQ(std::ftell(log), 0);
    std::fclose(log);
}

TEST_F(FactsCache, AFileNamedTwiceIsAnalysedOnce) {
    // No folder "sub" is made here, so opening this spelling as it stands would fail; the path has
    // to be tidied as text before it can match the first one.
    const std::string twice = folder.Path() + "/./sub/../" + fs::path(paths[0]).filename().string();
    // The result keeps one slot per path: slots 0, 1 and 3 share a single analysis, and the empty
    // path stays unknown in slot 2.
    paths = {paths[0], twice, "", paths[0]};
    std::vector<CTrackFacts> facts;
    EXPECT_EQ(Gather(facts), 1);
    ASSERT_EQ(facts.size(), 4u);
    EXPECT_TRUE(facts[0].known && facts[1].known && !facts[2].known && facts[3].known);
    EXPECT_EQ(facts[1].analysis.peaks, facts[0].analysis.peaks);
    EXPECT_EQ(facts[3].analysis.duration, facts[0].analysis.duration);
}

TEST_F(FactsCache, DamagedEntriesAreAnalysedAgainAndReplaced) {
    std::vector<CTrackFacts> first, again;
    ASSERT_EQ(Gather(first), 3);
    const CFactsCache cache(request.cacheFolder);
    const std::string entry = cache.EntryPath(paths[0]);
    const std::string intact = ReadFile(entry);
    ASSERT_NE(intact.find("duration "), std::string::npos);

    std::string changedDigit = intact;
    // "duration " is nine characters long, so + 9 is the first digit. Flipping its lowest bit
    // gives another digit, as '4' (0x34) becomes '5' (0x35), so the number stays well formed and
    // only the check can tell.
    changedDigit[changedDigit.find("duration ") + 9] ^= 1;
    std::string otherPath = intact;
    otherPath.replace(otherPath.find("song.mp3"), 8, "song.MP3");
    const std::string damages[] = {
        "",                                       // empty
        intact.substr(0, intact.size() / 2),      // torn
        changedDigit,                             // one bit off
        otherPath,                                // another file's name
        std::string(5000, '\xff'),                // noise
        "lumifrost track facts 1\ncheck 0\n",     // a header and no more
        intact.substr(0, intact.rfind("check ")), // no check line
    };
    // Each round starts from the entry the round before has restored, so one file opened means
    // that the damaged entry alone was refused and the other two were served.
    for (const std::string& damage : damages) {
        WriteFile(entry, damage);
        EXPECT_EQ(Gather(again), 1);
        ExpectSameFacts(first, again);
        EXPECT_EQ(ReadFile(entry), intact); // rewritten whole
    }
    // The entry's check line is the only thing that vouches for it.
    std::string forged = changedDigit.substr(0, changedDigit.rfind("check "));
    CFileIdentity identity;
    ASSERT_TRUE(IdentifyFile(paths[0], identity));
    CCachedFacts read;
    // The last gather restored the entry, so this lookup succeeds, and the failure below is owed
    // to the forged text alone.
    EXPECT_TRUE(cache.Lookup(identity, read));
    WriteFile(entry, forged + "check 0123456789abcdef\n");
    EXPECT_FALSE(cache.Lookup(identity, read));
    // Nothing is left behind from writing through temporary names.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(entry).parent_path()), fs::directory_iterator()),
              3);
}

TEST_F(FactsCache, AnEntryThatIsNoRegularFileIsPassedOverWithoutBlocking) {
    std::vector<CTrackFacts> first, again;
    ASSERT_EQ(Gather(first), 3);
    const std::string entry = CFactsCache(request.cacheFolder).EntryPath(paths[0]);
    const std::string intact = ReadFile(entry);
    // A FIFO nobody writes to would block a plain open and read for good.
    ASSERT_EQ(std::remove(entry.c_str()), 0);
    // mkfifo fails on a name that exists, hence the removal before it.
    ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
    EXPECT_EQ(Gather(again), 1);
    ExpectSameFacts(first, again);
    EXPECT_EQ(ReadFile(entry), intact); // replaced by a whole entry
}

TEST_F(FactsCache, BrokenFilesWarnEveryTimeButAreDecodedOnce) {
    // The hex escape ends at the "g", which is no hex digit; a text going on with a to f would be
    // drawn into it.
    WriteFile(folder / "broken.mp3", "ID3\x03garbage that is no MPEG audio at all");
    fs::copy_file(Fixture("song.flac"), folder / "cut.flac");
    fs::resize_file(folder / "cut.flac", 100); // the header and nothing to decode
    // The list is built before it replaces paths, so paths[0] in it is still song.mp3; afterwards
    // paths[0] is broken.mp3. The empty path, the missing file and the folder bring no warning
    // here.
    paths = {folder / "broken.mp3", "", folder / "missing.ogg", paths[0], folder / "cut.flac", folder.Path()};
    std::vector<CTrackFacts> facts;
    EXPECT_EQ(Gather(facts), 3);
    ASSERT_EQ(warnings.size(), 2u);
    // Tracks are counted from 1, and paths that are skipped count too, so paths[4] is track 5.
    EXPECT_EQ(warnings[0].rfind("track 1: audio file \"" + paths[0] + "\" cannot be read or decoded (", 0),
              0u)
        << warnings[0];
    EXPECT_NE(warnings[0].find("); it is published without facts"), std::string::npos);
    EXPECT_EQ(warnings[1].rfind("track 5: audio file \"" + paths[4] + "\"", 0), 0u) << warnings[1];
    const bool known[] = {false, false, false, true, false, false};
    for (size_t i = 0; i < facts.size(); ++i) {
        EXPECT_EQ(facts[i].known, known[i]) << i;
    }
    const std::vector<std::string> firstWarnings = warnings;
    warnings.clear();
    // With no file opened, the warnings can only come from failures kept in the cache, and they
    // must match to the letter, reason included.
    EXPECT_EQ(Gather(facts), 0);
    EXPECT_EQ(warnings, firstWarnings);
}

TEST_F(FactsCache, WithoutAUsableCacheFolderTheFactsStillCome) {
    WriteFile(folder / "file", "not a folder");
    // A regular file stands where the folder should be, so no entry can be created below it.
    request.cacheFolder = folder / "file";
    std::vector<CTrackFacts> facts;
    EXPECT_EQ(Gather(facts), 3);
    EXPECT_TRUE(facts[0].known && facts[2].known);
    ASSERT_EQ(warnings.size(), 1u); // one warning, not one per file
    EXPECT_EQ(warnings[0].rfind("cannot keep analysis results in the cache (", 0), 0u) << warnings[0];
    // An empty folder name means working without a cache: every file is opened again, and there is
    // nothing to warn about.
    request.cacheFolder.clear();
    warnings.clear();
    EXPECT_EQ(Gather(facts), 3);
    EXPECT_TRUE(warnings.empty());
}

TEST(FactsCacheFolder, FollowsTheXdgCacheHome) {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // A later setenv may overwrite the text getenv pointed to, so the values are copied first. The
    // pointers then serve only to tell whether a variable was set.
    const std::string saved = xdg ? xdg : "";
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    setenv("XDG_CACHE_HOME", "/var/tmp/x", 1);
    EXPECT_EQ(DefaultFactsCacheFolder(), "/var/tmp/x/lumifrost");
    setenv("XDG_CACHE_HOME", "relative/path", 1); // to be ignored
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(DefaultFactsCacheFolder(), "/home/someone/.cache/lumifrost");
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(DefaultFactsCacheFolder(), "/home/someone/.cache/lumifrost");
    // The variable has just been unset, so nothing is left to do if it was not set before.
    if (xdg) {
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    }
    if (home) {
        setenv("HOME", savedHome.c_str(), 1);
    }
}

TEST(Base64, RoundTripsEveryLength) {
    std::vector<uint8_t> bytes;
    // Lengths 0 to 7 meet each remainder by three, and so no padding, one "=" and two.
    for (int n = 0; n < 8; ++n) {
        std::vector<uint8_t> back;
        ASSERT_TRUE(DecodeBase64(EncodeBase64(bytes), back)) << n;
        EXPECT_EQ(back, bytes);
        // 250 + n passes 255 at n = 6, where the cast wraps 256 to 0, so the bytes tested include
        // both ends of the range.
        bytes.push_back(static_cast<uint8_t>(250 + n));
    }
    EXPECT_EQ(EncodeBase64({'M', 'a', 'n'}), "TWFu");
    // The 16 bits split into 111111, 111111 and 1110 filled up with 00, which are 63, 63 and 56:
    // "/", "/" and "4", then one "=".
    EXPECT_EQ(EncodeBase64({0xff, 0xfe}), "//4=");
    std::vector<uint8_t> out;
    for (const char* bad : {"TWF", "TW=u", "T\x01Fu", "====", "TWFu=A=="}) {
        EXPECT_FALSE(DecodeBase64(bad, out)) << bad;
    }
}

} // namespace
