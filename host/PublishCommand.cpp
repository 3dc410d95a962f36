// lumifrost publish PROJECT... OUTDIR [--id NAME] [--waveform] [--normalize[=LUFS]] [--no-resume]
#include "Arguments.h"
#include "Command.h"
#include "HostError.h"
#include "HostOptions.h"
#include "Output.h"
#include "PlayerProject.h"
#include "Publish.h"

namespace {

// Checks the whole command line before opening any project, then loads the projects in order and
// publishes them together. An exception from any of them ends the command before PublishPage runs,
// so OUTDIR is not touched by a run with an unreadable project.
int Run(const std::vector<std::string>& list) {
    std::vector<COptionSpec> specs = {{"--id", true}, {"--local-fonts", false}, {"--remote-fonts", false}};
    for (const COptionSpec& spec : FactsOptionSpecs()) {
        specs.push_back(spec);
    }
    CArguments args(list, WithHostOptions(specs));
    if (args.Positional().size() < 2) {
        throw CUsageError("missing arguments");
    }
    // The last positional argument is the output folder and the others are projects: "a b site"
    // gives the projects a and b and the folder site. The count check above ensures at least one
    // project remains.
    const std::vector<std::string> projects(args.Positional().begin(), args.Positional().end() - 1);
    if (projects.size() > 1 && args.Has("--id")) {
        throw CUsageError("--id names the player of a single project; several are named after their files");
    }
    CPublishOptions options;
    // --local-fonts is the default; it is still accepted so that older scripts keep working.
    options.localFonts = !args.Has("--remote-fonts");
    ApplyFactsOptions(options.facts, args);
    // ids runs parallel to projects, and the loop below pairs them by position. A single project
    // takes --id or the default from CPublishOptions, whatever its file is called.
    std::vector<std::string> ids = projects.size() == 1
                                       ? std::vector<std::string>{args.Value("--id", options.id)}
                                       : IdsFromFileNames(projects);

    // Owns the players until the command ends. CPagePlayer holds only a plain pointer, so this
    // list has to outlive the PublishPage call.
    std::vector<CExtensionPtr> objects;
    std::vector<CPagePlayer> players;
    for (size_t i = 0; i < projects.size(); ++i) {
        objects.push_back(OpenProject(projects[i]));
        // Applied to each object before it is published, so the same host options hold for all
        // players on the page.
        ApplyHostOptions(*objects.back(), args);
        // With several projects the path goes in front of each warning, as in "a: ", to tell the
        // players apart; a single one needs no label.
        players.push_back(
            {objects.back().get(), ids[i], projects.size() == 1 ? std::string() : projects[i] + ": "});
    }
    // The path is printed only after PublishPage has returned, so a script that reads it can count
    // on index.html having been written.
    WriteOut(PublishPage(players, args.Positional().back(), options) + "\n");
    return kExitOk;
}

// Built during static initialisation, so that main needs no mention of the command. The synopsis
// begins with the command's name because main prints it straight after "usage: lumifrost ". The
// std::string around the options help is needed for the joining, as two character pointers cannot
// be added.
const CCommandRegistration registration({
    "publish",
    "publish PROJECT... OUTDIR [--id NAME] [--remote-fonts] [--waveform] [--normalize[=LUFS]]\n"
    "        [--no-resume] [OPTIONS]",
    "Publishes the projects' players as one complete page OUTDIR/index.html, in the order\n"
    "given: the head lines, each player's rules in a style element (with those of this\n"
    "host's breakpoints 0, 1 and 2 for screens up to 991, 767 and 479 pixels wide, when the\n"
    "player has values filed for them), and its markup inside the wrapper element kv_NAME\n"
    "at the player's size, with $ID$ replaced by NAME. Then each player copies its script,\n"
    "stylesheet and local media files into OUTDIR (CopyFiles); the page links the script and\n"
    "stylesheet once. The text and icon fonts are served from OUTDIR/fonts/, so that the page\n"
    "asks no other site for anything. Local media files that do not exist, and tracks that\n"
    "still point at the sample address, are reported on standard error, and the page is\n"
    "published all the same. Prints the page's path.\n\n"
    "Beside the markup the page carries what the player would otherwise download to learn:\n"
    "the duration of each local audio file, and on request its waveform and loudness. The\n"
    "files are analysed on all cores and the results kept in $XDG_CACHE_HOME/lumifrost\n"
    "(~/.cache/lumifrost), so publishing again is quick. A file that cannot be decoded is\n"
    "reported and its track published without facts.\n\n"
    "  --id NAME       the identifier of a single project's player (default lumifrost1):\n"
    "                  letters, digits and underscore, not starting with a digit. With\n"
    "                  several projects each player is named after its file: other\n"
    "                  characters become _, a leading digit gets p_, a repeated name _2, _3\n"
    "  --remote-fonts  link the web-font service instead of serving the fonts (every visit\n"
    "                  then sends the visitor's address to that service)\n"
    "  --local-fonts   the default; accepted for older scripts\n" +
        std::string(kFactsOptionsHelp) + kHostOptionsHelp,
    Run,
});

} // namespace
