#pragma once
// The publish-time work of one player: folders, media copies, the two web files, and the
// asset list through which the host reads and renames the media references.

#include "settings/PlayerSettings.h"
#include "web/MediaPlace.h"

#include <vector>

// The folder shared media go to: the host's root folder, or the publish folder without one.
CString PublishRoot(const CPublishSetup& setup, LPCWSTR folder);
// Creates base + the path's sub-folder and answers "sub\" (empty without a sub-folder).
CString PrepareMediaFolder(const CPublishSetup& setup, LPCWSTR baseFolder, LPCWSTR path);

// What one publish could not do and what it did differently from the names it was given.
struct CCopyReport {
    std::vector<CString> failures; // "FILE: reason", one line each
    std::vector<CString> warnings; // media published under another name than their own
};

// Copies the local media of the tracks below the publish root and writes the two web files
// into the publish folder; every file that cannot be copied or written leaves the old one and
// is listed in the report. Always answers 1.
int PublishFiles(const CPlayerSettings& settings, const CPublishSetup& setup, LPCWSTR folder,
                 CCopyReport& report);

// Assets: the audio address of every track, then the cover of every track.
int AssetCount(const CStringArray& tracks);
CString AssetFileName(const CStringArray& tracks, int index);
void SetAssetFileName(CStringArray& tracks, int index, LPCWSTR fileName);
