#pragma once
// Self-hosted fonts for a published page: the web-font service's lines of the head text are
// replaced by one link to fonts/lumifrost-fonts.css, written with the font files it names.

#include "CString.h"

#include <string>

// Returns the head text with the four font lines (two preconnects, two style sheets) replaced;
// writes siteFolder/fonts/. Throws CHostError when the fonts are not installed or cannot be
// written.
CString UseLocalFonts(const CString& head, const std::string& siteFolder);
