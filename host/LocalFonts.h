#pragma once
// Self-hosted fonts for a published page. The web-font service's lines of the head text (two
// preconnects, two style sheets) give way to one link to fonts/lumifrost-fonts.css, written
// into the site together with the font files it names and their licences: Poppins at the
// five weights the head asks for (Latin and Latin Extended) and the player's subset of
// Material Symbols Rounded, made at build time and installed in a fonts/ folder beside the
// module.

#include "CString.h"

#include <string>
#include <vector>

// The files of the installed fonts folder that a site gets, in the order they are copied.
std::vector<std::string> LocalFontFiles();
// The installed fonts folder: "fonts" beside the module file.
std::string InstalledFontFolder();

// The head text with the font service's lines replaced by the local style sheet's link.
CString LocalFontHead(const CString& head);
// The style sheet fonts/lumifrost-fonts.css.
std::string LocalFontStylesheet();

// Writes siteFolder/fonts/. Throws CHostError when the fonts are not installed or cannot be
// written.
void WriteLocalFonts(const std::string& siteFolder);
// WriteLocalFonts, then LocalFontHead(head).
CString UseLocalFonts(const CString& head, const std::string& siteFolder);
