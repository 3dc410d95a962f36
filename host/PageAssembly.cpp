/*
 * Turns a player object into the head lines, start-up script, rules and body a page needs, and
 * looks after its media files. AssemblePlayer collects the generated texts, puts the identifier in
 * and sorts the head line by line; SharedHeadLines then merges the head lines of several players.
 * WritePlayerFiles gathers copy failures in a list the caller owns, so that ThrowCopyFailures can
 * report those of several players at once.
 */
#include "PageAssembly.h"

#include "HostError.h"
#include "LocalFonts.h"
#include "Output.h"
#include "PlayerSize.h"
#include "Publish.h"
#include "settings/Defaults.h"

#include <algorithm>

namespace {

const std::string kEol = "\r\n";

CString ReplaceId(CString text, const CString& id) {
    text.Replace(u"$ID$", id);
    return text;
}

// Each piece keeps its line break, because AssemblePlayer compares and joins whole lines; an empty
// text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

// An address the page resolves against itself, not against a scheme, the site root or a fragment.
bool IsRelativeAddress(const std::string& address) {
    if (address.empty() || address[0] == '/' || address[0] == '#') {
        return false;
    }
    // A colon marks a scheme only when no slash, question mark or hash comes before it: "data:x"
    // is not relative, "img/a:b.png" is.
    const size_t colon = address.find(':');
    return colon == std::string::npos || address.find_first_of("/?#") < colon;
}

// Looks at the first href and the first src of a line; the leading space keeps a name such as
// data-src from matching. With prefix "p/", "fonts/a.css" becomes "p/fonts/a.css".
std::string WithAssetPrefix(std::string line, const std::string& prefix) {
    for (const char* attribute : {" href=\"", " src=\""}) {
        const size_t at = line.find(attribute);
        if (at == std::string::npos) {
            continue;
        }
        const size_t value = at + std::char_traits<char>::length(attribute);
        const size_t end = line.find('"', value);
        if (end != std::string::npos && IsRelativeAddress(line.substr(value, end - value))) {
            line.insert(value, EscapeHtml(prefix));
        }
    }
    return line;
}

bool StartsWithNoCase(const CString& text, const CString& start) {
    return text.GetLength() >= start.GetLength() && text.Left(start.GetLength()).CompareNoCase(start) == 0;
}

// Tracks whose audio lives on the sample-media server, which answers no request.
int WarnAboutSampleTracks(CKyvaneExtension& object, const std::string& label) {
    const CString origin = CString(kSampleMediaOrigin) + u"/";
    int count = 0;
    for (INT_PTR i = 0; i < object.tracks.GetSize(); ++i) {
        const CString entry = object.tracks[i];
        const int bar = entry.Find(u'|');
        const CString url = bar < 0 ? entry : entry.Left(bar);
        if (!StartsWithNoCase(url, origin)) {
            continue;
        }
        const int titleEnd = bar < 0 ? -1 : entry.Find(u'|', bar + 1);
        // The title lies between the first two bars, or runs to the end without a second one. In
        // "a.mp3|Song|Band" bar is 5 and titleEnd 10, so Mid(6, 4) gives "Song".
        const CString title =
            bar < 0 ? CString() : entry.Mid(bar + 1, (titleEnd < 0 ? entry.GetLength() : titleEnd) - bar - 1);
        Warn(label + "track " + std::to_string(i + 1) +
             (title.IsEmpty() ? "" : " \"" + title.ToUtf8() + "\"") + " still points at the sample address " +
             url.ToUtf8() + " and will not play");
        ++count;
    }
    return count;
}

} // namespace

CPlayerParts AssemblePlayer(CKyvaneExtension& object, const std::string& id, const CAssemblyOptions& options,
                            const std::string& label) {
    CPlayerParts parts;
    parts.id = id;
    const CString wideId = CString::FromUtf8(id);

    // The calls a host makes while it writes a page, in its order.
    CString head = object.GetHeaderHtml();
    CString markup = object.GetHtml(u"");
    CString css = object.GetCSS();
    std::string breakpointCss;
    CString filed;
    for (const CBreakpoint& breakpoint : kBreakpoints) {
        if (object.breakpointData.Lookup(CString::FromUtf8(std::to_string(breakpoint.index)), filed)) {
            breakpointCss +=
                "@media (max-width: " + std::to_string(breakpoint.maxWidth) + "px)" + kEol + "{" + kEol +
                ReplaceId(object.GetBreakPointCSS(0, 0, breakpoint.index, 0), wideId).ToUtf8() + "}" + kEol;
        }
    }
    if (options.localFonts) {
        head = LocalFontHead(head);
    }

    // The start-up script is the head's inline script element; the lines before it link files.
    bool inStartup = false;
    for (const std::string& line : Lines(ReplaceId(head, wideId).ToUtf8())) {
        // Once the opening tag is met the flag stays set, so the rest of the head goes into
        // startup. The whole line must match, CR LF included; the font preload's script element
        // has no type attribute and so stays a head line.
        inStartup = inStartup || line == "<script type=\"text/javascript\">" + kEol;
        if (inStartup) {
            parts.startup += line;
        } else {
            parts.headLines.push_back(
                options.assetPrefix.empty() ? line : WithAssetPrefix(line, options.assetPrefix));
        }
    }
    // The media blocks come after the base rules, so that at equal specificity they override them
    // on narrow pages.
    parts.rules = ReplaceId(css, wideId).ToUtf8() + breakpointCss;

    int width = 0;
    int height = 0;
    PlayerSize(object, width, height);
    parts.body = "<div id=\"kv_" + id +
                 "\" style=\"position: relative; margin: 0 auto; width: " + std::to_string(width) +
                 "px; max-width: 100%; height: " + std::to_string(height) + "px;\">" + kEol +
                 ReplaceId(markup, wideId).ToUtf8() + FactsIsland(object, id, options.facts, label) +
                 "</div>" + kEol;
    return parts;
}

std::string SharedHeadLines(const std::vector<CPlayerParts>& players) {
    std::vector<std::string> seen;
    std::string text;
    for (const CPlayerParts& player : players) {
        for (const std::string& line : player.headLines) {
            // Lines count as equal only when every byte matches, line break included.
            if (std::find(seen.begin(), seen.end(), line) == seen.end()) {
                seen.push_back(line);
                text += line;
            }
        }
    }
    return text;
}

int WarnAboutPlayerMedia(CKyvaneExtension& object, const std::string& label) {
    WarnAboutMissingAssets(object, label);
    // Only the sample tracks enter the result; missing assets are just warned about.
    return WarnAboutSampleTracks(object, label);
}

void WritePlayerFiles(CKyvaneExtension& object, const std::string& folder, const std::string& label,
                      std::vector<std::string>& failures) {
    // CopyFiles reports through the object's copyWarnings and copyFailures, so both are read after
    // the call.
    object.CopyFiles(CString::FromUtf8(folder + "/"), u"");
    for (const CString& warning : object.copyWarnings) {
        Warn(label + warning.ToUtf8());
    }
    for (const CString& failure : object.copyFailures) {
        failures.push_back(label + failure.ToUtf8());
    }
}

void ThrowCopyFailures(const std::vector<std::string>& failures) {
    if (!failures.empty()) {
        std::string lines;
        for (const std::string& failure : failures) {
            // Lines after the first carry the prefix themselves: failures "a" and "b" give "a",
            // then "lumifrost: b" on the next line.
            lines += (lines.empty() ? "" : "\nlumifrost: ") + failure;
        }
        throw CHostError(lines);
    }
}

void AdviseOnSampleTracks(int sampleTracks) {
    if (sampleTracks > 0) {
        Warn(
            "replace the sample tracks with your own: lumifrost set PROJECT 'tracks=FILE|TITLE|ARTIST|COVER' "
            "(one entry a line, or track+=ENTRY for each), or start with lumifrost new PROJECT --empty");
    }
}
