#pragma once
// The text a published page gets for one player, from its settings and the host's set-up.
// Every line ends with CR LF and "$ID$" stands where the object's identifier belongs.

#include "settings/PlayerSettings.h"
#include "web/MediaPlace.h"

CString PlayerMarkup(const CPlayerSettings& settings, const CPublishSetup& setup);
CString PlayerHeadHtml(const CPublishSetup& setup);
CString PlayerStylesheet(const CPlayerSettings& settings);
// The rules of one breakpoint: the six values filed under the index, the settings' own where absent.
CString PlayerBreakpointStylesheet(const CPlayerSettings& settings, const CMapStringToString& breakpointData,
                                   int index);
