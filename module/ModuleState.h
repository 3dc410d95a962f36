#pragma once
// The module's own record: its instance handle reads the embedded resources.

#include "Resources.h"

// Resource ids and names compiled into the module.
constexpr WORD IDB_TOOLBAR = 31933;
constexpr WORD IDB_LOGO = 32537;
constexpr WORD IDD_TRACKS = 31934;
constexpr WORD IDD_SETTINGS = 31935;
constexpr WORD IDD_TRACK = 31936;

// The module's instance handle (the image that holds this code).
HINSTANCE LumifrostModuleInstance();

// Process attach and detach, as the library's entry point runs them; attach
// answers false when the extension module cannot be initialised.
bool LumifrostModuleAttach();
void LumifrostModuleDetach();
