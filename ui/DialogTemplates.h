#pragma once
// The module's dialog templates, as data in dialog units.

#include "Dialog.h"

constexpr WORD IDD_TRACKS = 31934;
constexpr WORD IDD_SETTINGS = 31935;
constexpr WORD IDD_TRACK = 31936;

extern const CDialogTemplate kTracksTemplate;
extern const CDialogTemplate kSettingsTemplate;
extern const CDialogTemplate kTrackTemplate;

// The template with that id; null for any other.
const CDialogTemplate* FindDialogTemplate(WORD id);
