// lumifrost publish PROJECT OUTDIR [--id NAME]
#include "Arguments.h"
#include "Command.h"
#include "HostError.h"
#include "HostOptions.h"
#include "Output.h"
#include "PlayerProject.h"
#include "Publish.h"

namespace {

int Run(const std::vector<std::string>& list) {
    CArguments args(
        list,
        WithHostOptions(
            {{"--id", true}, {"--local-fonts", false}, {"--remote-fonts", false}, {"--description", true}}));
    args.RequirePositional(2, 2);
    CPublishOptions options;
    options.id = args.Value("--id", options.id);
    options.localFonts = args.Has("--local-fonts") && !args.Has("--remote-fonts");
    options.description = args.Value("--description", "");
    CExtensionPtr object = OpenProject(args.Positional()[0]);
    ApplyHostOptions(*object, args);
    WriteOut(PublishPage(*object, args.Positional()[1], options) + "\n");
    return kExitOk;
}

const CCommandRegistration registration({
    "publish",
    "publish PROJECT OUTDIR [--id NAME] [--local-fonts] [--description TEXT] [OPTIONS]",
    "Publishes the project's player as a complete page OUTDIR/index.html: the head lines,\n"
    "the player's rules in a style element (with those of this host's breakpoints 0, 1\n"
    "and 2 for screens up to 991, 767 and 479 pixels wide, when the player has values\n"
    "filed for them), and its markup inside the wrapper element kv_NAME, with $ID$\n"
    "replaced by NAME. Then the player copies its script, stylesheet and local media\n"
    "files into OUTDIR (CopyFiles). Local media files that do not exist are reported on\n"
    "standard error, and the page is published all the same. Prints the page's path.\n\n"
    "  --id NAME       the object's identifier (default lumifrost1): letters, digits and\n"
    "                  underscore, not starting with a digit\n"
    "  --local-fonts   serve the text and icon fonts from OUTDIR/fonts/ instead of the\n"
    "                  web-font service, so that the page asks no other site for anything\n"
    "  --remote-fonts  link the web-font service (the default)\n"
    "  --description TEXT  the page's meta description (default: the brand text and the\n"
    "                  first three track titles); the page's icon, favicon.ico, is the\n"
    "                  player's logo\n" +
        std::string(kHostOptionsHelp),
    Run,
});

} // namespace
