#pragma once
// The one list of the player settings: name as `get`/`set` spell it, kind, member, the
// Settings page's range, its place in the archive record and its control. Defaults are the
// members of a default CPlayerSettings. Header-only, so a host that does not link the
// settings code reads the same table.

#include "settings/PlayerSettings.h"

#include <span>
#include <string_view>

enum class SettingKind { Text, Int, Colour, Flag, Tracks };

// How a number is checked: not at all, a range, or one of the Font size combo's sizes.
enum class SettingRange { None, MinMax, FontSizes };

struct SettingInfo {
    const char* name;
    SettingKind kind;
    CString CPlayerSettings::*text = nullptr;
    int CPlayerSettings::*number = nullptr;
    COLORREF CPlayerSettings::*colour = nullptr;
    int flag = -1; // index into `visible`
    SettingRange range = SettingRange::None;
    int min = 0;
    int max = 0;
    int recordItem = 0; // place in the archive record (the version is item 1, `id` item 2)
    int control = 0;    // control id on the Settings page; 0 when no page edits it
};

constexpr int kFontSizes[] = {6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 18, 20,
                              22, 24, 26, 28, 32, 36, 40, 48, 56, 64, 72, 80, 96};

namespace settings_table {
constexpr SettingInfo T(const char* name, CString CPlayerSettings::*m, int item, int control) {
    return {name, SettingKind::Text, m, nullptr, nullptr, -1, SettingRange::None, 0, 0, item, control};
}
constexpr SettingInfo I(const char* name, int CPlayerSettings::*m, int item, int control) {
    return {name, SettingKind::Int, nullptr, m, nullptr, -1, SettingRange::None, 0, 0, item, control};
}
constexpr SettingInfo R(const char* name, int CPlayerSettings::*m, int min, int max, int item, int control) {
    return {name, SettingKind::Int, nullptr, m, nullptr, -1, SettingRange::MinMax, min, max, item, control};
}
constexpr SettingInfo C(const char* name, COLORREF CPlayerSettings::*m, int item, int control) {
    return {name, SettingKind::Colour, nullptr, nullptr, m, -1, SettingRange::None, 0, 0, item, control};
}
constexpr SettingInfo V(const char* name, int index) {
    return {name,
            SettingKind::Flag,
            nullptr,
            nullptr,
            nullptr,
            index,
            SettingRange::MinMax,
            0,
            1,
            index < 4 ? 40 + index : 41 + index,
            index < 4 ? 5100 + index : 5101 + index};
}
using P = CPlayerSettings;

// Declaration order of the record's members.
inline constexpr SettingInfo kSettings[] = {
    T("fontName", &P::fontName, 3, 5043),
    T("brandText", &P::brandText, 57, 5119),
    {"fontSize", SettingKind::Int, nullptr, &P::fontSize, nullptr, -1, SettingRange::FontSizes, 6, 96, 4,
     5042},
    {"tracks", SettingKind::Tracks, nullptr, nullptr, nullptr, -1, SettingRange::None, 0, 0, 35, 0},
    C("glassColor", &P::glassColor, 5, 151),
    I("glassOpacity", &P::glassOpacity, 11, 0),
    C("textMainColor", &P::textMainColor, 6, 164),
    C("playlistColor", &P::playlistColor, 7, 154),
    C("textMutedColor", &P::textMutedColor, 8, 156),
    C("trackColor", &P::trackColor, 18, 160),
    C("accentPrimaryColor", &P::accentPrimaryColor, 19, 161),
    C("accentSecondaryColor", &P::accentSecondaryColor, 20, 162),
    C("ambientBaseColor", &P::ambientBaseColor, 21, 5117),
    C("accentTertiaryColor", &P::accentTertiaryColor, 22, 5118),
    R("spacing", &P::spacing, 0, 100, 23, 5078),
    I("barThickness", &P::barThickness, 24, 0),
    R("borderWidth", &P::borderWidth, 0, 20, 9, 5088),
    R("borderRadius", &P::borderRadius, 0, 999, 10, 5030),
    R("coverSize", &P::coverSize, 40, 999, 12, 5092),
    R("controlSize", &P::controlSize, 12, 128, 14, 5034),
    R("controlRadius", &P::controlRadius, 0, 999, 15, 5031),
    R("padding", &P::padding, 0, 99, 13, 5062),
    R("trackPaddingX", &P::trackPaddingX, 0, 99, 16, 5070),
    R("trackPaddingY", &P::trackPaddingY, 0, 99, 17, 5072),
    T("iconPlay", &P::iconPlay, 26, 0),
    T("iconPause", &P::iconPause, 27, 0),
    T("iconPrevious", &P::iconPrevious, 28, 0),
    T("iconNext", &P::iconNext, 29, 0),
    C("shadowColor", &P::shadowColor, 30, 153),
    R("shadowOffsetX", &P::shadowOffsetX, -255, 255, 31, 609),
    R("shadowOffsetY", &P::shadowOffsetY, -255, 255, 32, 610),
    R("shadowBlur", &P::shadowBlur, 0, 255, 33, 1005),
    R("shadowAlpha", &P::shadowAlpha, 0, 255, 34, 1006),
    I("displayMode", &P::displayMode, 36, 0),
    R("layout", &P::layout, 0, 1, 38, 5096),
    R("preset", &P::preset, 0, 5, 39, 5097),
    V("visible.0", 0),
    V("visible.1", 1),
    V("visible.2", 2),
    V("visible.3", 3),
    V("visible.4", 4),
    V("visible.5", 5),
    V("visible.6", 6),
    V("visible.7", 7),
    V("visible.8", 8),
    V("visible.9", 9),
    V("visible.10", 10),
    V("visible.11", 11),
    V("visible.12", 12),
    V("visible.13", 13),
    V("visible.14", 14),
    V("visible.15", 15),
    T("iconFontFamily", &P::iconFontFamily, 25, 0),
};
} // namespace settings_table

inline std::span<const SettingInfo> Settings() {
    return settings_table::kSettings;
}

// The row of a name as get/set spell it, or null.
inline const SettingInfo* FindSetting(std::string_view name) {
    for (const SettingInfo& s : Settings()) {
        if (name == s.name) {
            return &s;
        }
    }
    return nullptr;
}

inline int& NumberOf(CPlayerSettings& record, const SettingInfo& s) {
    return s.kind == SettingKind::Flag ? record.visible[s.flag] : record.*(s.number);
}
inline int NumberOf(const CPlayerSettings& record, const SettingInfo& s) {
    return s.kind == SettingKind::Flag ? record.visible[s.flag] : record.*(s.number);
}

// Whether a number is one the Settings page offers for the setting (any number when it has no range).
inline bool InRange(const SettingInfo& s, int value) {
    switch (s.range) {
    case SettingRange::None:
        return true;
    case SettingRange::MinMax:
        return value >= s.min && value <= s.max;
    case SettingRange::FontSizes:
        for (int size : kFontSizes) {
            if (size == value) {
                return true;
            }
        }
        return false;
    }
    return true;
}
