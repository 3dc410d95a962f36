#pragma once
// Copying a player's local media and its two web files into a published site.

#include "publish/Publishing.h"

// Copies every local track and cover file below root (each to the place PlaceOfMedia gives)
// and writes the two web files below folder. Nothing is written outside either; a file that
// cannot be copied or written leaves the old one and is reported.
void CopyPublishedFiles(const CStringArray& tracks, const CPublishSetup& setup, const CString& root,
                        const CString& folder, CCopyReport& report);
