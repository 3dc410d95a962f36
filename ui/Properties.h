#pragma once
// The property sheet of one player: the Tracks and Settings pages over a copy of its settings.

#include "Types.h"
#include "settings/PlayerSettings.h"

#include <functional>

// Shows the sheet modally; on OK writes the edited copy back and answers true, on Cancel
// leaves the settings as they were. openHelp answers the sheet's Help button.
bool EditPlayerSettings(HWND parent, CPlayerSettings& settings, const std::function<void()>& openHelp);
