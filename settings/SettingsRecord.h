#pragma once
// What is done to a whole settings record: defaults, presets, the per-breakpoint values and
// the archive record in the host's project file.

#include "settings/PlayerSettings.h"

class CArchive;

// Every default of the table into the record, then the five sample tracks appended.
void SetDefaultSettings(CPlayerSettings& settings);
// The nine colours of preset 1 to 5; any other index changes nothing and answers false.
bool ApplyPresetColors(CPlayerSettings& settings, int presetIndex);

// The six breakpoint values as their "|"-joined record, and back: fields that are present
// replace the values, absent or empty ones leave them.
CString FormatBreakpointRecord(const CBreakpointValues& values);
void ReadBreakpointRecord(const CString& record, CBreakpointValues& values);
// Files the record's six values under the index; loads them back when the map holds them.
void StoreBreakpointValues(const CPlayerSettings& settings, CMapStringToString& data, int index);
void LoadBreakpointValues(CPlayerSettings& settings, const CMapStringToString& data, int index);

// The archive record: version, id, the settings in record order, the breakpoint map.
void SerializeSettings(CArchive& ar, CPlayerSettings& settings, int& id, CMapStringToString& breakpointData);
