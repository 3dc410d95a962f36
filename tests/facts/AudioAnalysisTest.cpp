// Duration, peaks and loudness of real files in every format the browsers play, against
// FFmpeg's own command-line tools.
#include "publish/facts/AudioAnalysis.h"
#include "FactsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct CFormatCase {
    const char* file;
    bool containerGuesses; // its container's length is an estimate: compare with the decoded one
};

const CFormatCase kFormats[] = {
    {"song.wav", false},     {"mono-8bit.wav", false}, {"song.mp3", false},
    {"no-header.mp3", true}, {"song.m4a", false},      {"song.ogg", false},
    {"song.opus", false},    {"song.flac", false},     {"surround.flac", false},
};

TEST(AudioAnalysis, EveryFormatAgreesWithFfprobeAndTheEbur128Filter) {
    for (const CFormatCase& c : kFormats) {
        SCOPED_TRACE(c.file);
        const std::string path = Fixture(c.file);
        CAudioAnalysis facts;
        std::string error;
        bool lasting = false;
        ASSERT_TRUE(AnalyseAudioFile(path, true, true, facts, error, lasting)) << error;
        const double expected = c.containerGuesses ? DecodedDuration(path) : ProbedDuration(path);
        ASSERT_GT(expected, 1.0);
        EXPECT_NEAR(facts.duration, expected, 0.05);
        ASSERT_TRUE(facts.hasLoudness);
        EXPECT_NEAR(facts.loudness, FilterLoudness(path), 0.5);
        ASSERT_TRUE(facts.hasPeaks);
        ASSERT_EQ(facts.peaks.size(), static_cast<size_t>(kPeakCount));
        EXPECT_EQ(*std::max_element(facts.peaks.begin(), facts.peaks.end()), 255);

        // Asked for the duration alone, the file gives the same figure without decoding.
        CAudioAnalysis quick;
        ASSERT_TRUE(AnalyseAudioFile(path, false, false, quick, error, lasting)) << error;
        EXPECT_NEAR(quick.duration, facts.duration, 1e-9);
        EXPECT_FALSE(quick.hasPeaks || quick.hasLoudness);
    }
    // The guessed figure really is off, or the case above proves nothing.
    EXPECT_GT(std::fabs(ProbedDuration(Fixture("no-header.mp3")) - DecodedDuration(Fixture("no-header.mp3"))),
              0.1);
}

TEST(AudioAnalysis, PeaksFollowTheSignalAndSilenceHasNoLoudness) {
    CAudioAnalysis facts;
    std::string error;
    bool lasting = false;
    // Two seconds of silence, then two of a full tone.
    ASSERT_TRUE(AnalyseAudioFile(Fixture("half-silent.wav"), true, true, facts, error, lasting)) << error;
    ASSERT_EQ(facts.peaks.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        if (i < 49) {
            EXPECT_EQ(facts.peaks[i], 0) << i;
        } else if (i > 50) {
            EXPECT_GT(facts.peaks[i], 240) << i;
        }
    }
    // The pause from 1.5 s to 2.0 s of 4.2 s in the mixed fixture: bins 36..47 are empty.
    ASSERT_TRUE(AnalyseAudioFile(Fixture("song.wav"), true, false, facts, error, lasting)) << error;
    for (int i = 37; i <= 46; ++i) {
        EXPECT_EQ(facts.peaks[i], 0) << i;
    }
    EXPECT_GT(facts.peaks[30], 0);
    EXPECT_GT(facts.peaks[50], 0);

    ASSERT_TRUE(AnalyseAudioFile(Fixture("silence.wav"), true, true, facts, error, lasting)) << error;
    EXPECT_NEAR(facts.duration, 1.5, 0.01);
    EXPECT_TRUE(facts.hasLoudness);
    EXPECT_TRUE(std::isinf(facts.loudness) && facts.loudness < 0);
    EXPECT_EQ(std::count(facts.peaks.begin(), facts.peaks.end(), 0), 100);
}

TEST(AudioAnalysis, FilesThatAreNoAudioFailWithAReason) {
    struct CCase {
        std::string path;
        bool lasting;
    };
    const std::string fixtures = LUMIFROST_FACTS_FIXTURES;
    const CCase cases[] = {
        {fixtures + "/fixtures.stamp", true}, // empty
        {fixtures + "/no-such-file.mp3", false},
        {fixtures, false}, // a folder
        {std::string(LUMIFROST_SOURCE_DIR) + "/README.md", true},
    };
    for (const CCase& c : cases) {
        CAudioAnalysis facts;
        std::string error;
        bool lasting = !c.lasting;
        EXPECT_FALSE(AnalyseAudioFile(c.path, true, true, facts, error, lasting)) << c.path;
        EXPECT_FALSE(error.empty()) << c.path;
        EXPECT_EQ(lasting, c.lasting) << c.path << ": " << error;
    }
}

TEST(AudioAnalysis, FoldingGivesEveryBinABlockAndTheLoudestIsFullScale) {
    // Fewer blocks than bins: each bin still takes one, in order.
    std::vector<uint8_t> few = FoldPeaks({0.5f, 0.25f}, 4);
    EXPECT_EQ(few, (std::vector<uint8_t>{255, 255, 128, 128}));
    // More blocks than bins: each bin is the highest of its share.
    std::vector<uint8_t> many = FoldPeaks({0.1f, 0.2f, 0.0f, 0.0f, 0.4f, 0.3f}, 3);
    EXPECT_EQ(many, (std::vector<uint8_t>{128, 0, 255}));
    EXPECT_EQ(FoldPeaks({}, 3), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(FoldPeaks({0.0f, 0.0f}, 2), (std::vector<uint8_t>{0, 0}));
}

} // namespace
