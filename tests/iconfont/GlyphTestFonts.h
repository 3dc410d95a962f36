#pragma once
// Font files of the glyph-outline tests: the committed test font and the real icon fonts
// that the install script brings (npm packages, or Debian's packages as a stand-by).

#include "CString.h"

#include <filesystem>
#include <initializer_list>
#include <string>

namespace glyphtest {

inline std::string TestIconsFont() {
    return std::string(LUMIFROST_TEST_DATA) + "/GlyphTestIcons.ttf";
}

inline std::string FirstExisting(std::initializer_list<std::string> candidates) {
    for (const auto& c : candidates) {
        if (std::filesystem::is_regular_file(c)) {
            return c;
        }
    }
    return {};
}

inline std::string FontAwesomeFont() {
    return FirstExisting(
        {std::string(LUMIFROST_SOURCE_DIR) + "/node_modules/font-awesome/fonts/fontawesome-webfont.ttf",
         "/usr/share/fonts-font-awesome/fonts/fontawesome-webfont.ttf",
         "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf"});
}

inline std::string MaterialIconsFont() {
    return FirstExisting(
        {std::string(LUMIFROST_SOURCE_DIR) +
             "/node_modules/material-design-icons-iconfont/dist/fonts/MaterialIcons-Regular.ttf",
         "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"});
}

inline CString Wide(const std::string& utf8) {
    return CString::FromUtf8(utf8);
}

} // namespace glyphtest
