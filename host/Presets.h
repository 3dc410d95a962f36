#pragma once
// The colour presets from the command line: `set preset=N|NAME` and `lumifrost presets`.

#include "KyvaneExtension.h"

#include <string>

// The preset index for "0" to "5" or a preset name in any letter case. Throws CHostError naming
// the value and the presets for anything else.
int ParsePreset(const std::string& value);

// Stores the index and applies the preset's nine colours, as OK on the property sheet does
// (Custom changes no colour).
void SetPreset(CKyvaneExtension& object, int index);
