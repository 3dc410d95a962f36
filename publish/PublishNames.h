#pragma once
// The name each local media file is published under. The markup's addresses and the copy
// both ask here, so they always agree.

#include "CString.h"

#include <string>

#include <functional>

// The publish sub-folder the folder rules give for a file path or name ("x.css" for the
// stylesheet's, "x.js" for the script's).
using CSubFolderOf = std::function<CString(const CString& path)>;

// The file name of `path` in its published folder: its own name, or, when that would take the
// place of the page, the player's web files, the fonts folder or a font file, a distinct one
// ("index.html" becomes "index-1.html").
CString PublishedFileName(const CString& path, const CSubFolderOf& subFolderOf);
// A folder rule's sub-folder as a file-system text: "/" between the parts, none at the ends.
std::string SubFolderPath(const CString& sub);
