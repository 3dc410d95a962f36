#include "LocalFonts.h"

#include "HostError.h"
#include "ModuleLoader.h"
#include "Project.h"
#include "SafeFile.h"
#include "settings/FontService.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const int kWeights[] = {300, 400, 500, 600, 700};
constexpr const char* kIconFontFile = "material-symbols-rounded-player.woff2";
constexpr const char* kStylesheetFile = "lumifrost-fonts.css";
constexpr const char* kPoppinsLicence = "OFL-Poppins.txt";
constexpr const char* kSymbolsLicence = "LICENSE-Material-Symbols.txt";
constexpr const char* kSymbolsNotice = "NOTICE-Material-Symbols.txt";

// The character ranges of the two Poppins subsets, as @fontsource/poppins gives them, the code
// points written without leading zeros (this file is fetched with every page).
constexpr const char* kLatinExtRange =
    "U+100-2BA,U+2BD-2C5,U+2C7-2CC,U+2CE-2D7,U+2DD-2FF,U+304,U+308,U+329,U+1D00-1DBF,U+1E00-1E9F,"
    "U+1EF2-1EFF,U+2020,U+20A0-20AB,U+20AD-20C0,U+2113,U+2C60-2C7F,U+A720-A7FF";
constexpr const char* kLatinRange = "U+0-FF,U+131,U+152-153,U+2BB-2BC,U+2C6,U+2DA,U+2DC,U+304,U+308,U+329,"
                                    "U+2000-206F,U+20AC,U+2122,U+2191,U+2193,U+2212,U+2215,U+FEFF,U+FFFD";

std::string PoppinsFile(const char* subset, int weight) {
    return std::string("poppins-") + subset + "-" + std::to_string(weight) + "-normal.woff2";
}

// Faces of the same family that a local Arial (or Liberation Sans, its metric twin) fills
// while the Poppins files load: declared first, they lose to Poppins once it is there, and
// their overrides give each line the width and height Poppins gives it, so the swap moves
// nothing. The figures come from scripts/font-fallback-metrics.py. Each name tried is a look-up
// that costs the page time (on Linux a call to the browser's own process), so Liberation Sans,
// found at once where it is the stand-in, comes first, and the full names do (every engine
// matches them); Arial's PostScript name stays for engines that might match only those.
struct CFallbackFace {
    int weight;
    bool bold;
    const char* sizeAdjust;
    const char* ascent;
    const char* descent;
    const char* lineGap;
};
const CFallbackFace kFallbackFaces[] = {
    {300, false, "112.85%", "93.04%", "31.01%", "8.86%"},
    {400, false, "113.66%", "92.38%", "30.79%", "8.80%"},
    {500, false, "114.57%", "91.64%", "30.55%", "8.73%"},
    {600, true, "106.60%", "98.50%", "32.83%", "9.38%"},
    {700, true, "107.34%", "97.82%", "32.61%", "9.32%"},
};

// One rule a line and no spaces: this file is fetched with every page.
std::string FallbackFaces() {
    std::string css;
    for (const CFallbackFace& face : kFallbackFaces) {
        css += "@font-face{font-family:Poppins;font-weight:" + std::to_string(face.weight) +
               (face.bold ? ";src:local(Liberation Sans Bold),local(Arial Bold),local(Arial-BoldMT)"
                          : ";src:local(Liberation Sans),local(Arial),local(ArialMT)") +
               ";size-adjust:" + face.sizeAdjust + ";ascent-override:" + face.ascent +
               ";descent-override:" + face.descent + ";line-gap-override:" + face.lineGap + "}\n";
    }
    return css;
}

} // namespace

std::vector<std::string> LocalFontFiles() {
    std::vector<std::string> files;
    for (int weight : kWeights) {
        files.push_back(PoppinsFile("latin", weight));
        files.push_back(PoppinsFile("latin-ext", weight));
    }
    files.push_back(kIconFontFile);
    files.push_back(kPoppinsLicence);
    files.push_back(kSymbolsLicence);
    files.push_back(kSymbolsNotice);
    return files;
}

std::string InstalledFontFolder() {
    return (fs::path(ModulePath()).parent_path() / "fonts").string();
}

CString LocalFontHead(const CString& head) {
    // The icon font is fetched with the page, not once the style sheet is in: icons are drawn
    // only when it is there (font-display: block). A page opened from file:// cannot preload a
    // font (the request is cross-origin there, and fails with an error in the console) while its
    // @font-face still loads, so the preload is added only when the page is served.
    const CString link =
        CString(u"<script>if(location.protocol!==\"file:\")document.head.appendChild(Object.assign("
                u"document.createElement(\"link\"),{rel:\"preload\",href:\"fonts/") +
        CString::FromUtf8(kIconFontFile) +
        u"\",as:\"font\",type:\"font/woff2\",crossOrigin:\"\"}))</script>\r\n" +
        u"<link rel=\"stylesheet\" href=\"fonts/lumifrost-fonts.css\">\r\n";
    CString out;
    bool linked = false;
    int start = 0;
    while (start < head.GetLength()) {
        int end = head.Find(u"\r\n", start);
        int next = end < 0 ? head.GetLength() : end + 2;
        CString line = head.Mid(start, next - start);
        if (line.Find(kFontStylesheetOrigin) >= 0 || line.Find(kFontFileOrigin) >= 0) {
            if (!linked) {
                out += link;
                linked = true;
            }
        } else {
            out += line;
        }
        start = next;
    }
    return linked ? out : link + out;
}

// No comment and no format() hints (each face has one source, and every engine reads WOFF2):
// every page fetches this file; the fonts' licences stand beside them in the folder.
std::string LocalFontStylesheet() {
    std::string css = FallbackFaces();
    for (int weight : kWeights) {
        for (const char* subset : {"latin-ext", "latin"}) {
            css += "@font-face{font-family:Poppins;font-weight:" + std::to_string(weight) +
                   ";font-display:swap;src:url(" + PoppinsFile(subset, weight) +
                   ");unicode-range:" + (std::string(subset) == "latin" ? kLatinRange : kLatinExtRange) +
                   "}\n";
        }
    }
    css += "@font-face{font-family:Material Symbols Rounded;font-display:block;src:url(" +
           std::string(kIconFontFile) +
           ")}\n"
           // The font shorthand also sets weight and style back to normal.
           ".material-symbols-rounded{font:24px/1 Material Symbols Rounded;letter-spacing:normal;"
           "text-transform:none;display:inline-block;white-space:nowrap;word-wrap:normal;direction:ltr;"
           "font-feature-settings:\"liga\";-webkit-font-smoothing:antialiased;"
           "-moz-osx-font-smoothing:grayscale}\n";
    return css;
}

CString UseLocalFonts(const CString& head, const std::string& siteFolder) {
    WriteLocalFonts(siteFolder);
    return LocalFontHead(head);
}

void WriteLocalFonts(const std::string& siteFolder) {
    const fs::path installed = InstalledFontFolder();
    for (const std::string& file : LocalFontFiles()) {
        std::error_code error;
        if (!fs::is_regular_file(installed / file, error)) {
            throw CHostError("local fonts are not installed: " + (installed / file).string() +
                             " is missing (the build makes them from the npm font packages)");
        }
    }
    // The site's fonts folder is opened below the site without following a link planted there.
    CSafeFolder site;
    CSafeFolder fonts;
    std::string error = site.Open(siteFolder);
    if (error.empty()) {
        error = site.OpenBelow("fonts", true, fonts);
    }
    for (const std::string& file : LocalFontFiles()) {
        if (error.empty()) {
            const std::vector<BYTE> bytes = ReadWholeFile((installed / file).string());
            error = fonts.WriteFile(file, bytes.data(), bytes.size());
        }
    }
    std::string css = LocalFontStylesheet();
    if (error.empty()) {
        error = fonts.WriteFile(kStylesheetFile, css.data(), css.size());
    }
    if (!error.empty()) {
        throw CHostError(error);
    }
}
