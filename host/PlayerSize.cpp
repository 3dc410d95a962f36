/*
 * Reads and changes a player's size through the object's bounds, with no separate copy of it.
 * Reading falls back to the minimum size, while setting parses and range-checks the text before
 * the object is touched.
 */
#include "PlayerSize.h"

#include "Arguments.h"
#include "HostError.h"

void PlayerSize(CKyvaneExtension& object, int& width, int& height) {
    // Bounds 10,10,650,450 give 640x440. An inverted rectangle yields a negative side and counts
    // as empty; both values are then replaced.
    const RECT& b = object.bounds;
    width = b.right - b.left;
    height = b.bottom - b.top;
    if (width <= 0 || height <= 0) {
        object.GetMinimumSize(width, height);
    }
}

std::string PlayerSizeText(CKyvaneExtension& object) {
    int width = 0;
    int height = 0;
    PlayerSize(object, width, height);
    return std::to_string(width) + "x" + std::to_string(height);
}

void SetPlayerSize(CKyvaneExtension& object, const std::string& text) {
    // Splits at the first x: "640x440x2" leaves "440x2" as the height, which the digit test
    // refuses. Without an x both parts stay empty and fail too.
    const size_t x = text.find('x');
    int width = 0;
    int height = 0;
    // Plain digits only: no signs, no spaces.
    auto digits = [](const std::string& part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
    };
    const std::string w = x == std::string::npos ? std::string() : text.substr(0, x);
    const std::string h = x == std::string::npos ? std::string() : text.substr(x + 1);
    if (!digits(w) || !digits(h) || !ParseInt(w, width) || !ParseInt(h, height)) {
        throw CHostError("bad size \"" + text + "\": expected WIDTHxHEIGHT in pixels, such as 640x440");
    }
    if (width < kMinPlayerWidth || height < kMinPlayerHeight || width > kMaxPlayerSide ||
        height > kMaxPlayerSide) {
        throw CHostError("bad size \"" + text + "\": the player needs at least " +
                         std::to_string(kMinPlayerWidth) + "x" + std::to_string(kMinPlayerHeight) +
                         " and at most " + std::to_string(kMaxPlayerSide) + "x" +
                         std::to_string(kMaxPlayerSide));
    }
    RECT bounds{0, 0, width, height};
    object.Move(&bounds);
}
