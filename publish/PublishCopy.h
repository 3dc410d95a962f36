#pragma once
// Copying a player's local media and its two web files into a published site.

#include "Collections.h"
#include "publish/PublishNames.h"

#include <vector>

struct CCopyReport {
    std::vector<CString> failures; // "FILE: reason", one line each
    std::vector<CString> warnings; // media published under another name than their own
};

// Copies every local track and cover file below root (each into the sub-folder its rule
// gives) and writes the two web files below folder. Nothing is written outside either; a
// file that cannot be copied or written leaves the old one and is reported.
void CopyPublishedFiles(const CStringArray& tracks, const CSubFolderOf& subFolderOf, const CString& root,
                        const CString& folder, CCopyReport& report);
