/*
 * Makes a page use fonts from its own site, in two independent halves. LinkLocalFonts works on the
 * head text alone: it rebuilds it line by line, then searches the result for any remaining mention
 * of the font service. InstalledFontsFolder and CopyFontsFolder deal with the files: the first
 * gives a path that the second can take as its source. Failures are reported as CFontsError.
 */
#include "fonts/SelfHostedFonts.h"

#include "web/FontService.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Both the line matching and the final search of the head go through this list, so an origin added
// here is covered by both.
const char16_t* const kOrigins[] = {kFontStylesheetOrigin, kFontFileOrigin};

// A link element whose address is one of the service's origins or a path below it.
bool LinksFontService(const CString& line) {
    // The tag has to open the line. An indented link is kept as ordinary text, and the final
    // search in LinkLocalFonts then rejects the page.
    if (line.Find(u"<link ") != 0) {
        return false;
    }
    for (const char16_t* origin : kOrigins) {
        const CString href = CString(u"href=\"") + origin;
        const int at = line.Find(href);
        if (at >= 0) {
            // The character after the origin must close the address or start a path; otherwise a
            // longer host name that merely begins with the origin would match.
            const char16_t next = line.GetAt(at + href.GetLength());
            if (next == u'"' || next == u'/') {
                return true;
            }
        }
    }
    return false;
}

// The origin without its scheme, so that protocol-relative addresses are caught too.
CString HostName(const char16_t* origin) {
    CString host(origin);
    const int at = host.Find(u"//");
    return at >= 0 ? host.Mid(at + 2) : host;
}

} // namespace

CString LinkLocalFonts(const CString& head) {
    CString result;
    bool replaced = false;
    int start = 0;
    while (start < head.GetLength()) {
        int end = head.Find(u'\n', start);
        // The line includes its newline, and a last line without one runs to the end of the text.
        // For "a\nb" the pieces are "a\n" and "b".
        end = end < 0 ? head.GetLength() : end + 1;
        const CString line = head.Mid(start, end - start);
        start = end;
        if (!LinksFontService(line)) {
            result += line;
            continue;
        }
        if (!replaced) {
            // The line end the module used for the line it replaces.
            const int body = line.FindOneOf(u"\r\n");
            result += CString(u"<link rel=\"stylesheet\" href=\"") + kLocalFontsStylesheet + u"\">" +
                      (body >= 0 ? line.Mid(body) : CString());
            replaced = true;
        }
    }
    if (!replaced) {
        throw CFontsError("the page head links no web-font service to replace");
    }
    for (const char16_t* origin : kOrigins) {
        if (result.Find(HostName(origin)) >= 0) {
            throw CFontsError("the page head names " + HostName(origin).ToUtf8() +
                              " outside the lines that link it; the page would still call it");
        }
    }
    return result;
}

std::string InstalledFontsFolder() {
    std::error_code error;
    // On Linux this link leads to the running binary, so the result does not depend on the working
    // directory or on how the program was started.
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        throw CFontsError("cannot find the running executable: " + error.message());
    }
    return (exe.parent_path() / kFontsFolderName).string();
}

void CopyFontsFolder(const std::string& fontsFolder, const std::string& siteFolder) {
    const fs::path from(fontsFolder);
    // Checked before anything is created, so a missing installation leaves the site folder
    // untouched.
    if (!fs::is_regular_file(from / kFontsStylesheetName)) {
        throw CFontsError((from / kFontsStylesheetName).string() +
                          " is missing: the fonts are not installed");
    }
    const fs::path to = fs::path(siteFolder) / kFontsFolderName;
    std::error_code error;
    fs::create_directories(to, error);
    // Looks at the outcome, because create_directories also returns false when the folder already
    // exists.
    if (!fs::is_directory(to)) {
        throw CFontsError(to.string() + ": cannot create the folder" + (error ? ": " + error.message() : ""));
    }
    // The folder is flat: fonts, their licences and the style sheet.
    std::vector<fs::path> files;
    // If the folder cannot be opened, the loop runs zero times and the error is raised below,
    // before the first copy.
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    if (error) {
        throw CFontsError(from.string() + ": cannot list the folder: " + error.message());
    }
    for (const fs::path& file : files) {
        // Publishing again replaces files of the same name. When a copy fails, those already
        // copied stay in the site.
        if (!fs::copy_file(file, to / file.filename(), fs::copy_options::overwrite_existing, error)) {
            throw CFontsError((to / file.filename()).string() + ": cannot copy " + file.string() + ": " +
                              error.message());
        }
    }
}
