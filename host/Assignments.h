#pragma once
// One NAME=VALUE argument of `set`, with the values `get` prints read back (Escapes.h): the
// settings by name, tracks= and track+=, preset=N|NAME and size=WxH.

#include "KyvaneExtension.h"

#include <string>

// Throws CHostError naming the setting or value when it is refused.
void ApplyAssignment(CKyvaneExtension& object, const std::string& assignment);
