#pragma once
// The name each local media file is published under. The markup's addresses and the copy
// both ask here, so they always agree.

#include "CString.h"

#include <string>

class CKyvaneExtension;

// The file name of `path` in its published folder: its own name, or, when that would take the
// place of the page, the player's web files, the fonts folder or a font file, a distinct one
// ("index.html" becomes "index-1.html").
CString PublishedFileName(CKyvaneExtension& object, const CString& path);
// True when the published name differs from the file's own.
bool IsRenamedOnPublish(CKyvaneExtension& object, const CString& path);
// A folder rule's sub-folder as a file-system text: "/" between the parts, none at the ends.
std::string SubFolderPath(const CString& sub);
