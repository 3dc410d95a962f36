// lumifrost publish PROJECT OUTDIR [--id NAME] [--waveform] [--normalize[=LUFS]] [--no-resume]
#include "Arguments.h"
#include "Command.h"
#include "HostError.h"
#include "HostOptions.h"
#include "Output.h"
#include "PlayerProject.h"
#include "Publish.h"

#include <charconv>

namespace {

void ApplyFactsOptions(CFactsRequest& facts, const CArguments& args) {
    facts.waveform = args.Has("--waveform");
    facts.normalize = args.Has("--normalize");
    facts.resume = !args.Has("--no-resume");
    const std::string target = args.Value("--normalize");
    if (!target.empty()) {
        double lufs = 0;
        auto [end, error] = std::from_chars(target.data(), target.data() + target.size(), lufs);
        if (error != std::errc() || end != target.data() + target.size() || !(lufs >= -70 && lufs <= 0)) {
            throw CUsageError("--normalize=" + target +
                              ": the target loudness is a number of LUFS from -70 to 0");
        }
        facts.targetLoudness = lufs;
    }
}

int Run(const std::vector<std::string>& list) {
    CArguments args(list, WithHostOptions({{"--id", true},
                                           {"--local-fonts", false},
                                           {"--remote-fonts", false},
                                           {"--waveform", false},
                                           {"--normalize", false, true},
                                           {"--no-resume", false}}));
    args.RequirePositional(2, 2);
    CPublishOptions options;
    options.id = args.Value("--id", options.id);
    options.localFonts = args.Has("--local-fonts") && !args.Has("--remote-fonts");
    ApplyFactsOptions(options.facts, args);
    CExtensionPtr object = OpenProject(args.Positional()[0]);
    ApplyHostOptions(*object, args);
    WriteOut(PublishPage(*object, args.Positional()[1], options) + "\n");
    return kExitOk;
}

const CCommandRegistration registration({
    "publish",
    "publish PROJECT OUTDIR [--id NAME] [--local-fonts] [--waveform] [--normalize[=LUFS]]\n"
    "        [--no-resume] [OPTIONS]",
    "Publishes the project's player as a complete page OUTDIR/index.html: the head lines,\n"
    "the player's rules in a style element (with those of this host's breakpoints 0, 1\n"
    "and 2 for screens up to 991, 767 and 479 pixels wide, when the player has values\n"
    "filed for them), and its markup inside the wrapper element kv_NAME, with $ID$\n"
    "replaced by NAME. Then the player copies its script, stylesheet and local media\n"
    "files into OUTDIR (CopyFiles). Local media files that do not exist are reported on\n"
    "standard error, and the page is published all the same. Prints the page's path.\n\n"
    "Beside the markup the page carries what the player would otherwise download to learn:\n"
    "the duration of each local audio file, and on request its waveform and loudness. The\n"
    "files are analysed on all cores and the results kept in $XDG_CACHE_HOME/lumifrost\n"
    "(~/.cache/lumifrost), so publishing again is quick. A file that cannot be decoded is\n"
    "reported and its track published without facts.\n\n"
    "  --id NAME       the object's identifier (default lumifrost1): letters, digits and\n"
    "                  underscore, not starting with a digit\n"
    "  --local-fonts   serve the text and icon fonts from OUTDIR/fonts/ instead of the\n"
    "                  web-font service, so that the page asks no other site for anything\n"
    "  --remote-fonts  link the web-font service (the default)\n"
    "  --waveform      about 100 peaks per track for the seek bar's waveform\n"
    "  --normalize[=LUFS]  measure each track's loudness (EBU R128) and play it at the\n"
    "                  target (default -16 LUFS), turning loud tracks down, never up\n"
    "  --no-resume     the page asks the player not to remember the track and position\n"
    "                  a visitor was at\n" +
        std::string(kHostOptionsHelp),
    Run,
});

} // namespace
