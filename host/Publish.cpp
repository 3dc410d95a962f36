/*
 * Turns one or more loaded players into a site folder: index.html, the files each player copies,
 * and the fonts when they are served locally. The single-player PublishPage wraps its object in a
 * list and calls the other one, which checks the ids, makes the folder, collects the parts of all
 * players and only then joins them into the page text. Copy failures are gathered across the
 * players and handled last, when the page is already on disk. Asset lists are read as two halves,
 * the audio files first and the covers after them.
 */
#include "Publish.h"

#include "HostError.h"
#include "LocalFonts.h"
#include "Output.h"
#include "PageAssembly.h"
#include "Project.h"

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

// Widest first: a screen 400 pixels wide is within all three limits, so rules written in this
// order let the phone's values come last and win.
const CBreakpoint kBreakpoints[3] = {
    {0, 991, "tablet landscape"},
    {1, 767, "tablet"},
    {2, 479, "phone"},
};

namespace {

// Words a script variable cannot be named, with the literals and the strict-mode ones.
const std::set<std::string> kReservedWords = {
    "await",     "break",  "case",     "catch",  "class",      "const",   "continue",  "debugger",
    "default",   "delete", "do",       "else",   "enum",       "export",  "extends",   "false",
    "finally",   "for",    "function", "if",     "implements", "import",  "in",        "instanceof",
    "interface", "let",    "new",      "null",   "package",    "private", "protected", "public",
    "return",    "static", "super",    "switch", "this",       "throw",   "true",      "try",
    "typeof",    "var",    "void",     "while",  "with",       "yield",   "arguments", "eval",
    "undefined", "NaN",    "Infinity",
};

// The scheme counts in any letter case and at any position, not just at the start. The work is
// done on a copy because MakeLower changes its string in place.
bool IsWebAddress(const CString& text) {
    CString lower = text;
    lower.MakeLower();
    return lower.Find(u"http:") >= 0 || lower.Find(u"https:") >= 0;
}

// The media path as the file system sees it: both separators count.
std::string LocalPath(const CString& path) {
    CString copy = path;
    copy.Replace(u'\\', u'/');
    return copy.ToUtf8();
}

} // namespace

std::string FactsIsland(CKyvaneExtension& object, const std::string& id, const CFactsRequest& facts,
                        const std::string& label) {
    // Only the first half of the assets is audio. A web address leaves its slot empty instead of
    // being dropped, so that audio[i] still belongs to track i.
    const int tracks = object.GetAssetCount() / 2;
    std::vector<std::string> audio(tracks);
    for (int i = 0; i < tracks; ++i) {
        CString name = object.GetAssetFileName(i);
        if (!IsWebAddress(name)) {
            audio[i] = LocalPath(name);
        }
    }
    CFactsRequest request = facts;
    if (request.cacheFolder.empty()) {
        request.cacheFolder = DefaultFactsCacheFolder();
    }
    if (!request.warn) {
        // The callback refers to the caller's label, so it must not be used after this call
        // returns; the request holding it is a local copy.
        request.warn = [&label](const std::string& message) { Warn(label + message); };
    }
    return TrackFactsIsland(id, audio, request);
}

// Compares plain ASCII ranges, so the locale has no say. "p_2" passes, "2nd" fails on its first
// character and "class" on the reserved words; that last test is case-sensitive, so "Class"
// passes.
bool IsValidObjectId(const std::string& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) {
        return false;
    }
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return kReservedWords.count(name) == 0;
}

int WarnAboutMissingAssets(CKyvaneExtension& object, const std::string& label) {
    const int count = object.GetAssetCount();
    // Track numbers in the warnings start at 1 in both halves: with 10 assets there are 5 tracks,
    // and asset 7 is reported as the cover of track 3 (7 % 5 + 1).
    const int tracks = count / 2;
    int warnings = 0;
    for (int i = 0; i < count; ++i) {
        CString name = object.GetAssetFileName(i);
        if (name.IsEmpty() || IsWebAddress(name)) {
            continue;
        }
        // With an error code the test does not throw: a path that cannot be examined counts as
        // missing and the loop goes on.
        std::error_code error;
        if (!fs::is_regular_file(LocalPath(name), error)) {
            Warn(label + "track " + std::to_string(i % tracks + 1) + ": " + (i < tracks ? "audio" : "cover") +
                 " file \"" + name.ToUtf8() + "\" does not exist; it is not published");
            ++warnings;
        }
    }
    return warnings;
}

std::string MakeOutputFolder(const std::string& outDir) {
    std::error_code error;
    fs::path folder = fs::absolute(outDir, error);
    fs::create_directories(folder, error);
    // The outcome is judged by whether the folder is there, since create_directories also returns
    // false for one that already existed.
    if (!fs::is_directory(folder)) {
        throw CHostError(outDir + ": cannot create the folder" +
                         (error ? ": " + error.message() : std::string()));
    }
    return folder.string();
}

std::string PublishPage(CKyvaneExtension& object, const std::string& outDir, const CPublishOptions& options) {
    return PublishPage({{&object, options.id, std::string()}}, outDir, options);
}

std::string PublishPage(const std::vector<CPagePlayer>& players, const std::string& outDir,
                        const CPublishOptions& options) {
    // All ids are checked before anything touches the disk, so a bad one leaves no half-made site.
    // The id ends up in markup, style rules and script alike.
    for (const CPagePlayer& player : players) {
        if (!IsValidObjectId(player.id)) {
            throw CHostError("\"" + player.id +
                             "\" is not a valid object id: use letters, digits and underscore, not starting "
                             "with a digit, and not a reserved script word");
        }
    }
    const fs::path folder = MakeOutputFolder(outDir);
    const std::string eol = "\r\n";

    CAssemblyOptions assembly;
    assembly.localFonts = options.localFonts;
    assembly.facts = options.facts;
    std::vector<CPlayerParts> parts;
    int samples = 0;
    // The parts are kept in player order, and the page below walks them once each for start-up
    // code, rules and markup.
    for (const CPagePlayer& player : players) {
        samples += WarnAboutPlayerMedia(*player.object, player.label);
        parts.push_back(AssemblePlayer(*player.object, player.id, assembly, player.label));
    }
    if (options.localFonts) {
        WriteLocalFonts(folder.string());
    }

    std::string page;
    page += "<!DOCTYPE html>" + eol;
    page += "<html lang=\"en\">" + eol;
    page += "<head>" + eol;
    page += "<meta charset=\"utf-8\">" + eol;
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">" + eol;
    // The first player names the page, so the list must hold at least one.
    page += "<title>" + EscapeHtml(players.front().object->brandText.ToUtf8()) + "</title>" + eol;
    page += SharedHeadLines(parts);
    for (const CPlayerParts& player : parts) {
        page += player.startup;
    }
    page += "<style>" + eol;
    page += "body { margin: 0; padding: 24px 0; background: #050507; }" + eol;
    if (parts.size() > 1) {
        page += "body > div + div { margin-top: 24px !important; }" + eol;
    }
    for (const CPlayerParts& player : parts) {
        page += player.rules;
    }
    page += "</style>" + eol;
    page += "</head>" + eol;
    page += "<body>" + eol;
    for (const CPlayerParts& player : parts) {
        page += player.body;
    }
    page += "</body>" + eol;
    page += "</html>" + eol;

    fs::path pagePath = folder / "index.html";
    WriteFileAtomically(pagePath.string(), std::vector<BYTE>(page.begin(), page.end()));

    std::vector<std::string> failures;
    // One failures list serves all players, so problems noted for one do not keep the next from
    // writing its files.
    for (const CPagePlayer& player : players) {
        WritePlayerFiles(*player.object, folder.string(), player.label, failures);
    }
    AdviseOnSampleTracks(samples);
    ThrowCopyFailures(failures);
    return pagePath.string();
}
