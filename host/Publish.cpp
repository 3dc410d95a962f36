#include "Publish.h"

#include "HostError.h"
#include "LocalFonts.h"
#include "Output.h"
#include "Project.h"

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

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

bool IsWebAddress(const CString& text) {
    CString lower = text;
    lower.MakeLower();
    return lower.Find(u"http:") >= 0 || lower.Find(u"https:") >= 0;
}

std::string EscapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

CString ReplaceId(CString text, const CString& id) {
    text.Replace(u"$ID$", id);
    return text;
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
        request.warn = [&label](const std::string& message) { Warn(label + message); };
    }
    return TrackFactsIsland(id, audio, request);
}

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

int WarnAboutMissingAssets(CKyvaneExtension& object) {
    const int count = object.GetAssetCount();
    const int tracks = count / 2;
    int warnings = 0;
    for (int i = 0; i < count; ++i) {
        CString name = object.GetAssetFileName(i);
        if (name.IsEmpty() || IsWebAddress(name)) {
            continue;
        }
        std::error_code error;
        if (!fs::is_regular_file(LocalPath(name), error)) {
            Warn("track " + std::to_string(i % tracks + 1) + ": " + (i < tracks ? "audio" : "cover") +
                 " file \"" + name.ToUtf8() + "\" does not exist; it is not published");
            ++warnings;
        }
    }
    return warnings;
}

std::string PublishPage(CKyvaneExtension& object, const std::string& outDir, const CPublishOptions& options) {
    if (!IsValidObjectId(options.id)) {
        throw CHostError("\"" + options.id +
                         "\" is not a valid object id: use letters, digits and underscore, not starting "
                         "with a digit, and not a reserved script word");
    }
    std::error_code error;
    fs::path folder = fs::absolute(outDir, error);
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder)) {
        throw CHostError(outDir + ": cannot create the folder" +
                         (error ? ": " + error.message() : std::string()));
    }
    const CString id = CString::FromUtf8(options.id);
    const std::string eol = "\r\n";

    // The calls a host makes while it writes a page, in its order.
    CString head = object.GetHeaderHtml();
    CString markup = object.GetHtml(u"");
    CString css = object.GetCSS();
    std::string breakpointCss;
    CString filed;
    for (const CBreakpoint& breakpoint : kBreakpoints) {
        if (object.breakpointData.Lookup(CString::FromUtf8(std::to_string(breakpoint.index)), filed)) {
            breakpointCss +=
                "@media (max-width: " + std::to_string(breakpoint.maxWidth) + "px)" + eol + "{" + eol +
                ReplaceId(object.GetBreakPointCSS(0, 0, breakpoint.index, 0), id).ToUtf8() + "}" + eol;
        }
    }
    if (options.localFonts) {
        head = UseLocalFonts(head, folder.string());
    }
    WarnAboutMissingAssets(object);
    const std::string facts = FactsIsland(object, options.id, options.facts);

    const RECT& b = object.bounds;
    const int width = b.right - b.left > 0 ? b.right - b.left : 640;
    const int height = b.bottom - b.top > 0 ? b.bottom - b.top : 440;
    std::string page;
    page += "<!DOCTYPE html>" + eol;
    page += "<html lang=\"en\">" + eol;
    page += "<head>" + eol;
    page += "<meta charset=\"utf-8\">" + eol;
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">" + eol;
    page += "<title>" + EscapeHtml(object.brandText.ToUtf8()) + "</title>" + eol;
    page += ReplaceId(head, id).ToUtf8();
    page += "<style>" + eol;
    page += "body { margin: 0; padding: 24px 0; background: #050507; }" + eol;
    page += ReplaceId(css, id).ToUtf8();
    page += breakpointCss;
    page += "</style>" + eol;
    page += "</head>" + eol;
    page += "<body>" + eol;
    page += "<div id=\"kv_" + options.id +
            "\" style=\"position: relative; margin: 0 auto; width: " + std::to_string(width) +
            "px; max-width: 100%; height: " + std::to_string(height) + "px;\">" + eol;
    page += ReplaceId(markup, id).ToUtf8();
    page += facts;
    page += "</div>" + eol;
    page += "</body>" + eol;
    page += "</html>" + eol;

    fs::path pagePath = folder / "index.html";
    WriteFileAtomically(pagePath.string(), std::vector<BYTE>(page.begin(), page.end()));

    CString target = CString::FromUtf8(folder.string() + "/");
    object.CopyFiles(target, u"");
    for (const CString& warning : object.copyWarnings) {
        Warn(warning.ToUtf8());
    }
    // CopyFiles answers 1 whatever happened; what went wrong is in its list, a line a file.
    if (object.copyFailures.GetSize() > 0) {
        std::string lines;
        for (const CString& failure : object.copyFailures) {
            lines += (lines.empty() ? "" : "\nlumifrost: ") + failure.ToUtf8();
        }
        throw CHostError(lines);
    }
    return pagePath.string();
}
