#pragma once
// The designer's picture of one player, painted from its settings.

#include "DeviceContext.h"
#include "settings/PlayerSettings.h"

// Paints into the device context within the rectangle; nothing for a null context or rectangle.
void DrawPreview(const CPlayerSettings& settings, HDC hdc, const RECT* rect);
