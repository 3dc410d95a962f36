// The facts options shared by publish and embed.
#include "HostError.h"
#include "Publish.h"

#include <charconv>

const char* const kFactsOptionsHelp =
    "  --waveform      about 100 peaks per track for the seek bar's waveform\n"
    "  --normalize[=LUFS]  measure each track's loudness (EBU R128) and play it at the\n"
    "                  target (default -16 LUFS), turning loud tracks down, never up\n"
    "  --no-resume     the page asks the player not to remember the track and position\n"
    "                  a visitor was at\n";

std::vector<COptionSpec> FactsOptionSpecs() {
    // Only --normalize sets the third member; its help text shows the value as optional, attached
    // with "=".
    return {{"--waveform", false}, {"--normalize", false, true}, {"--no-resume", false}};
}

// Overwrites the three switches on each call, but touches targetLoudness only when a target is
// given, so the caller's default holds for a bare --normalize.
void ApplyFactsOptions(CFactsRequest& facts, const CArguments& args) {
    facts.waveform = args.Has("--waveform");
    facts.normalize = args.Has("--normalize");
    facts.resume = !args.Has("--no-resume");
    const std::string target = args.Value("--normalize");
    if (!target.empty()) {
        double lufs = 0;
        auto [end, error] = std::from_chars(target.data(), target.data() + target.size(), lufs);
        // Comparing end with the end of the text refuses trailing characters, as in "-16dB". The
        // range is written as a negated test so that NaN, which from_chars can parse, fails as
        // well.
        if (error != std::errc() || end != target.data() + target.size() || !(lufs >= -70 && lufs <= 0)) {
            throw CUsageError("--normalize=" + target +
                              ": the target loudness is a number of LUFS from -70 to 0");
        }
        facts.targetLoudness = lufs;
    }
}
