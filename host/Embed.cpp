// lumifrost embed PROJECT --out DIR [--id NAME] [--assets PREFIX]: the player as one fragment of
// HTML for a page that another tool makes, and the files the fragment names, written into DIR.
#include "Arguments.h"
#include "Command.h"
#include "HostError.h"
#include "HostOptions.h"
#include "LocalFonts.h"
#include "Output.h"
#include "PageAssembly.h"
#include "PlayerProject.h"
#include "Publish.h"

#include <cstdio>
#include <filesystem>

namespace {

// The address DIR is served under, ending with "/" unless empty.
std::string AssetPrefix(const CArguments& args, const std::string& outDir) {
    // An explicit --assets wins; without it, only a relative DIR can be turned into an address,
    // and an absolute one is refused because nothing here tells how the page reaches it.
    std::string prefix;
    if (args.Has("--assets")) {
        prefix = args.Value("--assets");
    } else if (std::filesystem::path(outDir).is_relative()) {
        // The page sits in the folder DIR is named from; the path becomes an address.
        for (char c : outDir) {
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative,
            // pass the test for 0x20 and below, and print as more than two hex digits.
            const auto byte = static_cast<unsigned char>(c);
            // Slashes stay as they are, so the folder levels survive. A percent sign is escaped
            // too, since it is a literal character in a folder name: "my media/50%" becomes
            // "my%20media/50%25".
            if (byte <= 0x20 || byte >= 0x7F || std::string("\"<>\\%#?&'").find(c) != std::string::npos) {
                // Four bytes hold the percent sign, two hex digits and the terminating null.
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
                prefix += escaped;
            } else {
                prefix += c;
            }
        }
    } else {
        throw CUsageError("--out " + outDir +
                          " is a file-system path: give --assets PREFIX, the address under which "
                          "the page reaches that folder");
    }
    // A prefix built from DIR passes this loop, as each character refused here was escaped above;
    // only the text of --assets can fail. Bytes above 0x7F are let through in --assets, while
    // those from DIR arrive percent-encoded.
    for (char c : prefix) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\') {
            throw CHostError(
                "bad --assets \"" + prefix +
                "\": an address holds no spaces, control characters, quotes, < > or backslashes");
        }
    }
    // An empty prefix stays empty, because a lone "/" would point at the root of the site instead
    // of the page's own folder.
    if (!prefix.empty() && prefix.back() != '/') {
        prefix += '/';
    }
    return prefix;
}

// The arguments are checked first, then the project is opened and assembled in memory, then the
// files are written, and the fragment is printed last. An exception at one step keeps the later
// ones from running, so a bad id or prefix is reported before the project is opened.
int Run(const std::vector<std::string>& list) {
    std::vector<COptionSpec> specs = {{"--id", true},
                                      {"--out", true},
                                      {"--assets", true},
                                      {"--remote-fonts", false},
                                      {"--local-fonts", false}};
    for (const COptionSpec& spec : FactsOptionSpecs()) {
        specs.push_back(spec);
    }
    for (const COptionSpec& spec : HostOptionSpecs()) {
        if (spec.name != "--shared") { // --assets gives the media's addresses
            specs.push_back(spec);
        }
    }
    CArguments args(list, specs);
    args.RequirePositional(1, 1);
    if (!args.Has("--out")) {
        throw CUsageError("--out DIR is needed: the folder that receives the player's files");
    }
    const std::string outDir = args.Value("--out");
    const std::string prefix = AssetPrefix(args, outDir);
    const std::string id = args.Value("--id", "lumifrost1");
    if (!IsValidObjectId(id)) {
        throw CHostError(
            "\"" + id +
            "\" is not a valid object id: use letters, digits and underscore, not starting with a "
            "digit, and not a reserved script word");
    }
    CExtensionPtr object = OpenProject(args.Positional()[0]);
    ApplyHostOptions(*object, args);
    // This comes after ApplyHostOptions so that the prefix is the last shared folder set. The same
    // text goes into assembly.assetPrefix below; the two must agree, or media and the player's
    // other files would get different addresses.
    object->SetSharedFolder(CString::FromUtf8(prefix));

    CAssemblyOptions assembly;
    assembly.localFonts = !args.Has("--remote-fonts");
    assembly.assetPrefix = prefix;
    ApplyFactsOptions(assembly.facts, args);
    const int samples = WarnAboutPlayerMedia(*object, std::string());
    const CPlayerParts parts = AssemblePlayer(*object, id, assembly);

    // The folder is requested only once AssemblePlayer has returned, so an exception from assembly
    // comes before this call.
    const std::string folder = MakeOutputFolder(outDir);
    if (assembly.localFonts) {
        WriteLocalFonts(folder);
    }
    // Copy failures are collected, not thrown one by one. ThrowCopyFailures gets the list after
    // the advice on samples and before the fragment is printed, so when it throws, standard output
    // gets no fragment.
    std::vector<std::string> failures;
    WritePlayerFiles(*object, folder, std::string(), failures);
    AdviseOnSampleTracks(samples);
    ThrowCopyFailures(failures);

    const std::string eol = "\r\n";
    // The id passed IsValidObjectId and goes in as it is. The prefix is escaped, and as it can
    // hold no ">", it cannot end this HTML comment early.
    std::string fragment = "<!-- Lumifrost Player " + id + ": its files are served under \"" +
                           EscapeHtml(prefix) + "\" -->" + eol;
    // The order counts: links and rules come before the markup they style, and the start-up part
    // follows the markup.
    fragment += SharedHeadLines({parts});
    fragment += "<style>" + eol + parts.rules + "</style>" + eol;
    fragment += parts.body;
    fragment += parts.startup;
    WriteOut(fragment);
    return kExitOk;
}

// kFactsOptionsHelp is defined in another source file, but a pointer to a string literal is set
// before dynamic initialization starts, so it can be read while this object is being built.
const CCommandRegistration registration({
    "embed",
    "embed PROJECT --out DIR [--id NAME] [--assets PREFIX] [--remote-fonts] [OPTIONS]",
    "Prints the project's player as one fragment of HTML to paste into a page that any other\n"
    "tool makes (a static site generator, a CMS's HTML block): the links to the stylesheet,\n"
    "the fonts and the script, the player's rules in a style element, the wrapper element\n"
    "kv_NAME with the markup, and the start-up script, $ID$ replaced by NAME. Writes the\n"
    "files the fragment names into DIR: script, stylesheet, fonts and local media.\n"
    "Beside the markup, as with publish, the fragment carries the facts of the local audio\n"
    "files (durations; waveform and loudness on request). Several fragments may stand on\n"
    "one page, each with its own --id.\n\n"
    "  --out DIR        the folder that receives the files (created when missing)\n"
    "  --assets PREFIX  the address under which the page reaches DIR, such as /static/player/\n"
    "                   or https://cdn.example.org/player/ (default: DIR itself, when it is a\n"
    "                   relative path, for a page in the folder DIR is named from)\n"
    "  --id NAME        the player's identifier (default lumifrost1): letters, digits and\n"
    "                   underscore, not starting with a digit\n"
    "  --remote-fonts   link the web-font service instead of serving the fonts from DIR\n"
    "  --folder-rule EXT|SUB, --root DIR, --breakpoint N   as for publish\n" +
        std::string(kFactsOptionsHelp),
    Run,
});

} // namespace
