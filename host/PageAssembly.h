#pragma once
// The parts a page needs for one player, assembled from the object's generated texts with its
// identifier in place of "$ID$". `publish` puts them into a whole page (Publish.cpp), `embed`
// into a fragment for another site's page (Embed.cpp); both take them from AssemblePlayer, so a
// part added there reaches both.

#include "HtmlText.h"
#include "KyvaneExtension.h"
#include "publish/facts/TrackFacts.h"

#include <string>
#include <vector>

struct CAssemblyOptions {
    // The fonts from the site (fonts/lumifrost-fonts.css) instead of the web-font service.
    bool localFonts = true;
    // Put before every relative address of the head lines ("" or ending with "/").
    std::string assetPrefix;
    // What the facts island beside the markup tells (FactsIsland).
    CFactsRequest facts;
};

struct CPlayerParts {
    std::string id;
    // The head's links and script-file lines, each with its CR LF. The same for every player of
    // a page, so a page writes each distinct line once.
    std::vector<std::string> headLines;
    // The start-up script element that creates this player.
    std::string startup;
    // The player's rules, then a media block per breakpoint it has values filed for.
    std::string rules;
    // The host's wrapper element "kv_" + id, at the player's size, around the markup and the
    // facts island.
    std::string body;
};

// Writes nothing but the facts cache; the object's publish folders become lower case, as after
// any GetHeaderHtml. Warnings about the audio files start with `label`.
CPlayerParts AssemblePlayer(CKyvaneExtension& object, const std::string& id, const CAssemblyOptions& options,
                            const std::string& label = std::string());

// The distinct head lines of several players, in order of first appearance.
std::string SharedHeadLines(const std::vector<CPlayerParts>& players);

// Warns about local media that do not exist and tracks that still point at the sample address
// (`label` before each warning, when not empty). Returns the number of sample tracks.
int WarnAboutPlayerMedia(CKyvaneExtension& object, const std::string& label);
// Lets the object copy its script, stylesheet and media into folder (CopyFiles), warns about what
// it reports, and appends the files it could not write to failures (`label` before each).
void WritePlayerFiles(CKyvaneExtension& object, const std::string& folder, const std::string& label,
                      std::vector<std::string>& failures);
// CopyFiles answers 1 whatever happened: throws CHostError with the failures, a line each.
void ThrowCopyFailures(const std::vector<std::string>& failures);
// The one line that says how to replace sample tracks, when there were any.
void AdviseOnSampleTracks(int sampleTracks);
