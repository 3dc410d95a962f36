#pragma once
// A published page that loads its web fonts from its own site: the head lines that link
// the font service give way to one local style sheet, and the fonts folder installed
// beside the executable is copied into the site.

#include "CString.h"

#include <stdexcept>
#include <string>

// The style sheet's address relative to the page, and the folder that holds it.
constexpr const char16_t* kLocalFontsStylesheet = u"fonts/lumifrost-fonts.css";
constexpr const char* kFontsFolderName = "fonts";
constexpr const char* kFontsStylesheetName = "lumifrost-fonts.css";

class CFontsError : public std::runtime_error {
public:
    explicit CFontsError(const std::string& message) : std::runtime_error(message) {}
};

// The head text with the lines that link the font service's origins (its two preconnects
// and two style sheets) replaced by one link to kLocalFontsStylesheet where the first of
// them stood; every other line is kept byte for byte. Throws CFontsError when there is no
// such line, or when the service is still named elsewhere: that page would still call it.
CString LinkLocalFonts(const CString& head);

// The fonts folder the build installs beside the running executable.
std::string InstalledFontsFolder();

// Copies the files of fontsFolder into siteFolder/fonts/, created when missing. Throws
// CFontsError naming the file when the folder has no style sheet or a copy fails.
void CopyFontsFolder(const std::string& fontsFolder, const std::string& siteFolder);
