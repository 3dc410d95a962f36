#pragma once
// Publishing one player object as a complete page, the way a host writes a site:
// OUTDIR/index.html with the head lines, the object's rules in a style element and its markup
// inside the host's wrapper element "kv_" + NAME, "$ID$" replaced by NAME; then CopyFiles.

#include "KyvaneExtension.h"

#include <string>

struct CPublishOptions {
    std::string id = "lumifrost1";
    // Replace the web-font service's head lines by a fonts/ folder of the site's own.
    bool localFonts = false;
    // The page's meta description; empty: DefaultPageDescription.
    std::string description;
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

// Writes the page and the object's files into outDir (created when missing). Returns the
// absolute path of the page. Throws CHostError when the page cannot be written.
std::string PublishPage(CKyvaneExtension& object, const std::string& outDir, const CPublishOptions& options);
