#pragma once
// The player's size on the page: the object's bounds, as a host places it. `new --size`,
// `set --size` and `get PROJECT size` write and read it as WxH; publish and preview use it.

#include "KyvaneExtension.h"

#include <string>

constexpr int kMinPlayerWidth = 280; // the controls fit from here on
constexpr int kMinPlayerHeight = 240;
constexpr int kMaxPlayerSide = 8192;

// The bounds' width and height, or the object's minimum size when the bounds hold no area.
void PlayerSize(CKyvaneExtension& object, int& width, int& height);
// "640x440".
std::string PlayerSizeText(CKyvaneExtension& object);
// Places the object at 0,0 with the size WxH. Throws CHostError naming the value when it is
// malformed or outside 280x240 to 8192x8192; the object is then unchanged.
void SetPlayerSize(CKyvaneExtension& object, const std::string& text);
