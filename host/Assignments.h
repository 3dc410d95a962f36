#pragma once
// One NAME=VALUE argument of `set`, with the values `get` prints read back (Escapes.h): the
// settings by name, tracks= and track+=, preset=N|NAME and size=WxH.

#include "KyvaneExtension.h"

#include <string>

// Throws CHostError naming the setting or value when it is refused. With force a number outside
// its range is stored as given (a preset number too; it then sets no colour).
void ApplyAssignment(CKyvaneExtension& object, const std::string& assignment, bool force = false);
