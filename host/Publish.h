#pragma once
// Publishing one player object as a complete page, the way a host writes a site:
// OUTDIR/index.html with the head lines, the object's rules in a style element and its markup
// inside the host's wrapper element "kv_" + NAME, "$ID$" replaced by NAME; then CopyFiles.

#include "KyvaneExtension.h"
#include "publish/facts/TrackFacts.h"

#include <string>

struct CPublishOptions {
    std::string id = "lumifrost1";
    // Replace the web-font service's head lines by a fonts/ folder of the site's own.
    bool localFonts = false;
    // Durations always; peaks, loudness and resume as asked. Its cache folder and warnings
    // are filled in by PublishPage when left empty.
    CFactsRequest facts;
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

// Warns on standard error about each local media file of the asset list that does not exist.
// Returns the number of warnings.
int WarnAboutMissingAssets(CKyvaneExtension& object);

// The facts island that goes beside the markup of the object with identifier `id` (empty text
// when there is nothing to say): durations of its local audio files, and peaks, gains and the
// resume switch as the request asks. Warns, each warning after `label`, about files that cannot
// be decoded. Any command that writes the markup into a page or fragment places this right
// after it, inside the host's wrapper.
std::string FactsIsland(CKyvaneExtension& object, const std::string& id, const CFactsRequest& request,
                        const std::string& label = std::string());

// Writes the page and the object's files into outDir (created when missing). Returns the
// absolute path of the page. Throws CHostError when the page cannot be written.
std::string PublishPage(CKyvaneExtension& object, const std::string& outDir, const CPublishOptions& options);
