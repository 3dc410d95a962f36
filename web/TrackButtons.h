#pragma once
// The playlist's track buttons, one line each, written onto the end of the page's text.

#include "settings/PlayerSettings.h"
#include "web/MediaPlace.h"

#include <cstddef>
#include <string>

// About the length of every track button together, from the entries alone, so the page's
// text can be sized once; a guess short of unusual escaping only means one more growth step.
size_t TrackButtonsLength(const CPlayerSettings& settings, const CPublishSetup& setup);
void AppendTrackButtons(const CPlayerSettings& settings, const CPublishSetup& setup, std::u16string& out);
