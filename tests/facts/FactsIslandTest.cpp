// The JSON data island the page carries beside the player.
#include "publish/facts/FactsCache.h"
#include "publish/facts/TrackFacts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the exact text of the facts island: the JSON columns for durations, gains and peaks, and
// the script element around them. Known builds facts from plain values and derives the has flags
// from what was given, while a default CTrackFacts stands for an unknown track. Texts are compared
// to the letter, so key order, rounding and line ends are fixed by these tests.
CTrackFacts Known(double duration, double loudness = NAN, std::vector<uint8_t> peaks = {}) {
    CTrackFacts f;
    f.known = true;
    f.analysis.duration = duration;
    // NaN marks a loudness that was not given. Minus infinity is not NaN, so a silent track counts
    // as measured.
    f.analysis.hasLoudness = !std::isnan(loudness);
    f.analysis.loudness = loudness;
    f.analysis.hasPeaks = !peaks.empty();
    f.analysis.peaks = std::move(peaks);
    return f;
}

TEST(FactsJson, ColumnsPerTrackInButtonOrderWithNullForTheUnknown) {
    const std::vector<CTrackFacts> facts = {
        Known(61.0234, -10.0, {0, 128, 255}),
        CTrackFacts(),
        Known(3.0, -20.0),
        Known(0.004, -std::numeric_limits<double>::infinity()),
        Known(7.996, -16.0, {1}),
    };
    CFactsRequest request;
    // Durations are rounded to two decimals without trailing zeros: 61.0234 gives 61.02, 0.004
    // gives 0 and 7.996 gives 8.
    EXPECT_EQ(FactsJson(facts, request), "{\"v\":1,\"d\":[61.02,null,3,0,8]}");
    request.normalize = true;
    request.waveform = true;
    // 6 dB too loud is half the voltage; too quiet and silent are left at 1, never louder.
    EXPECT_EQ(FactsJson(facts, request), "{\"v\":1,\"d\":[61.02,null,3,0,8],\"g\":[0.501,null,1,1,1],"
                                         "\"p\":[\"AID/\",null,null,null,\"AQ==\"]}");
    // A loudness of -13 is 10 dB above this target, and 10^(-10/20) is 0.316. The track has no
    // peaks, so its place in "p" is null.
    request.targetLoudness = -23;
    EXPECT_EQ(FactsJson({Known(1, -13)}, request), "{\"v\":1,\"d\":[1],\"g\":[0.316],\"p\":[null]}");
    EXPECT_EQ(FactsJson({}, CFactsRequest()), "{\"v\":1,\"d\":[]}");
}

TEST(FactsJson, GainIsTheDifferenceInDecibelsCappedAtOne) {
    struct CCase {
        double measured, target, gain;
    };
    // The gain is 10^((target - measured) / 20), at most 1. For 0 against -16 that is 10^-0.8 =
    // 0.158489; for -30 against -16 it would be 5.01 and is held at 1.
    for (const CCase& c : {CCase{-10, -16, 0.501187}, CCase{-16, -16, 1}, CCase{-30, -16, 1},
                           CCase{0, -16, 0.158489}, CCase{-14, -23, 0.354813}}) {
        EXPECT_NEAR(GainForLoudness(c.measured, c.target), c.gain, 1e-6) << c.measured;
    }
    // The difference is infinite here, and the cap still brings it to 1.
    EXPECT_EQ(GainForLoudness(-std::numeric_limits<double>::infinity(), -16), 1.0);
}

TEST(FactsIsland, NothingInTheJsonCanCloseTheElement) {
    const std::string json = "{\"x\":\"</script><script>alert(1)</script><!-- </SCRIPT \"}";
    const std::string element = FactsIslandElement("player_1", json, true);
    const std::string open = "<script type=\"application/json\" id=\"player_1-facts\">";
    ASSERT_EQ(element.rfind(open, 0), 0u) << element;
    ASSERT_EQ(element.substr(element.size() - 11), "</script>\r\n");
    // 11 is the length of the closing tag with its CR LF, 9 + 2.
    std::string body = element.substr(open.size(), element.size() - open.size() - 11);
    EXPECT_EQ(body.find('<'), std::string::npos) << body;
    // Read back as JSON reads "\u003c", the text is the same.
    std::string back;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body.compare(i, 6, "\\u003c") == 0) {
            back += '<';
            // Skips five characters of the escape; the loop's own step takes the sixth.
            i += 5;
        } else {
            back += body[i];
        }
    }
    EXPECT_EQ(back, json);
    // The id is the host's; whatever it holds stays inside its attribute.
    EXPECT_EQ(FactsIslandElement("a\"b<c>&", "{}", false),
              "<script type=\"application/json\" id=\"a&quot;b&lt;c&gt;&amp;-facts\" data-resume=\"off\">{}"
              "</script>\r\n");
}

TEST(FactsIsland, OnlyWhenItHasSomethingToSay) {
    CFactsRequest request;
    request.progress = nullptr;
    std::vector<std::string> warnings;
    request.warn = [&](const std::string& w) { warnings.push_back(w); };
    const std::vector<std::string> nothing = {"", "/no/such/file.mp3"};
    EXPECT_EQ(TrackFactsIsland("p", nothing, request), "");
    EXPECT_EQ(TrackFactsIsland("p", {}, request), "");
    // Resume switched off has to reach the page through the element's attribute, so the island is
    // written even though each duration is null.
    request.resume = false;
    EXPECT_EQ(
        TrackFactsIsland("p", nothing, request),
        "<script type=\"application/json\" id=\"p-facts\" data-resume=\"off\">{\"v\":1,\"d\":[null,null]}"
        "</script>\r\n");
    EXPECT_TRUE(warnings.empty());
}

} // namespace
