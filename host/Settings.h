#pragma once
// The player settings by their member names, as `get` and `set` read and write them:
// texts as UTF-8, numbers as decimal integers, colours as #RRGGBB (CSS order),
// visible.0 to visible.15, and the track list.

#include "KyvaneExtension.h"

#include <string>
#include <vector>

// Every setting name in the order `get PROJECT` prints them (the tracks come last, one
// "track=ENTRY" line each).
std::vector<std::string> SettingNames();
bool IsSettingName(const std::string& name);

// The value of one setting as `get PROJECT NAME` prints it; for "tracks" one entry a line.
// Throws CHostError for an unknown name.
std::string GetSetting(const CKyvaneExtension& object, const std::string& name);

// Changes one setting. Throws CHostError naming the setting for an unknown name, a
// malformed value, or (unless force) a number outside the Settings page's range; the
// object is then unchanged.
void SetSetting(CKyvaneExtension& object, const std::string& name, const std::string& value,
                bool force = false);
// "40 to 999", the font sizes "6, 7, ..., 96", or empty text when the setting's numbers are not checked.
std::string SettingRangeText(const std::string& name);

// Colours: "#RRGGBB" <-> 0x00BBGGRR.
std::string FormatCssColor(COLORREF color);
bool ParseCssColor(const std::string& text, COLORREF& color);
