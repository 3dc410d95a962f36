#pragma once
// The host's own lines in a published page's head, after the title: the page's icon, drawn from
// the player's logo and written beside the page as favicon.ico, and its description.

#include "KyvaneExtension.h"

#include <string>

// The description a page gets unless one is given: the brand text and the first track titles.
std::string DefaultPageDescription(CKyvaneExtension& object);

// Writes siteFolder/favicon.png and returns the head lines (CR LF ended) that name it and the
// description (escaped here). Throws CHostError when the icon cannot be written.
std::string PageHeadLines(CKyvaneExtension& object, const std::string& siteFolder,
                          const std::string& description);
