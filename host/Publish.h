#pragma once
// Publishing player objects as a complete page, the way a host writes a site:
// OUTDIR/index.html with the head lines, the objects' rules in a style element and their markup
// inside the host's wrapper elements "kv_" + NAME, "$ID$" replaced by NAME; then CopyFiles.

#include "Arguments.h"
#include "KyvaneExtension.h"
#include "publish/facts/TrackFacts.h"

#include <string>
#include <vector>

struct CPublishOptions {
    std::string id = "lumifrost1";
    // Replace the web-font service's head lines by a fonts/ folder of the site's own.
    bool localFonts = true;
    // Durations always; peaks, loudness and resume as asked. Its cache folder and warnings
    // are filled in by PublishPage when left empty.
    CFactsRequest facts;
};

// One player of a page: its object, its identifier, and the label its warnings start with
// ("" for a page of one player).
struct CPagePlayer {
    CKyvaneExtension* object = nullptr;
    std::string id;
    std::string label;
};

// True for a name usable as an HTML id, a CSS identifier and a script variable name:
// letters, digits and underscore, not starting with a digit, and not a reserved word.
bool IsValidObjectId(const std::string& name);

// This host's responsive breakpoints: the index the object files values under, and the
// widest screen (in CSS pixels) the breakpoint applies to.
struct CBreakpoint {
    int index;
    int maxWidth;
    const char* name;
};
extern const CBreakpoint kBreakpoints[3];

// Warns on standard error about each local media file of the asset list that does not exist,
// each warning after `label`. Returns the number of warnings.
int WarnAboutMissingAssets(CKyvaneExtension& object, const std::string& label = std::string());

// The facts island that goes beside the markup of the object with identifier `id` (empty text
// when there is nothing to say): durations of its local audio files, and peaks, gains and the
// resume switch as the request asks. Warns, each warning after `label`, about files that cannot
// be decoded. Any command that writes the markup into a page or fragment places this right
// after it, inside the host's wrapper.
std::string FactsIsland(CKyvaneExtension& object, const std::string& id, const CFactsRequest& request,
                        const std::string& label = std::string());

// The options --waveform, --normalize[=LUFS] and --no-resume of publish and embed, and what
// they ask of the facts. Throws CUsageError for a malformed target loudness.
std::vector<COptionSpec> FactsOptionSpecs();
void ApplyFactsOptions(CFactsRequest& facts, const CArguments& args);
extern const char* const kFactsOptionsHelp;

// Writes the page and the object's files into outDir (created when missing). Returns the
// absolute path of the page. Throws CHostError when the page cannot be written.
std::string PublishPage(CKyvaneExtension& object, const std::string& outDir, const CPublishOptions& options);
// The same for several players on one page, in the order given (options.id is not used).
std::string PublishPage(const std::vector<CPagePlayer>& players, const std::string& outDir,
                        const CPublishOptions& options);

// Identifiers for players named after their project files: letters, digits and underscore,
// "p_" before a leading digit or a reserved word, "_2", "_3", ... after a repeated name.
std::vector<std::string> IdsFromFileNames(const std::vector<std::string>& paths);

// Creates the folder; returns its absolute path. Throws CHostError when it cannot be made.
std::string MakeOutputFolder(const std::string& outDir);
