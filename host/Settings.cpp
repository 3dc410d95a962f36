#include "Settings.h"

#include "Arguments.h"
#include "HostError.h"

#include <cstdio>

namespace {

enum class Kind { Text, Int, Color };

struct Setting {
    const char* name;
    Kind kind;
    CString CKyvaneExtension::*text = nullptr;
    int CKyvaneExtension::*number = nullptr;
    COLORREF CKyvaneExtension::*color = nullptr;
};

constexpr Setting T(const char* name, CString CKyvaneExtension::*member) {
    return {name, Kind::Text, member, nullptr, nullptr};
}
constexpr Setting I(const char* name, int CKyvaneExtension::*member) {
    return {name, Kind::Int, nullptr, member, nullptr};
}
constexpr Setting C(const char* name, COLORREF CKyvaneExtension::*member) {
    return {name, Kind::Color, nullptr, nullptr, member};
}

// Declaration order of the object's members.
const Setting kSettings[] = {
    T("fontName", &CKyvaneExtension::fontName),
    T("brandText", &CKyvaneExtension::brandText),
    I("fontSize", &CKyvaneExtension::fontSize),
    C("glassColor", &CKyvaneExtension::glassColor),
    I("glassOpacity", &CKyvaneExtension::glassOpacity),
    C("textMainColor", &CKyvaneExtension::textMainColor),
    C("playlistColor", &CKyvaneExtension::playlistColor),
    C("textMutedColor", &CKyvaneExtension::textMutedColor),
    C("trackColor", &CKyvaneExtension::trackColor),
    C("accentPrimaryColor", &CKyvaneExtension::accentPrimaryColor),
    C("accentSecondaryColor", &CKyvaneExtension::accentSecondaryColor),
    C("ambientBaseColor", &CKyvaneExtension::ambientBaseColor),
    C("accentTertiaryColor", &CKyvaneExtension::accentTertiaryColor),
    I("spacing", &CKyvaneExtension::spacing),
    I("barThickness", &CKyvaneExtension::barThickness),
    I("borderWidth", &CKyvaneExtension::borderWidth),
    I("borderRadius", &CKyvaneExtension::borderRadius),
    I("coverSize", &CKyvaneExtension::coverSize),
    I("controlSize", &CKyvaneExtension::controlSize),
    I("controlRadius", &CKyvaneExtension::controlRadius),
    I("padding", &CKyvaneExtension::padding),
    I("trackPaddingX", &CKyvaneExtension::trackPaddingX),
    I("trackPaddingY", &CKyvaneExtension::trackPaddingY),
    T("iconPlay", &CKyvaneExtension::iconPlay),
    T("iconPause", &CKyvaneExtension::iconPause),
    T("iconPrevious", &CKyvaneExtension::iconPrevious),
    T("iconNext", &CKyvaneExtension::iconNext),
    C("shadowColor", &CKyvaneExtension::shadowColor),
    I("shadowOffsetX", &CKyvaneExtension::shadowOffsetX),
    I("shadowOffsetY", &CKyvaneExtension::shadowOffsetY),
    I("shadowBlur", &CKyvaneExtension::shadowBlur),
    I("shadowAlpha", &CKyvaneExtension::shadowAlpha),
    I("displayMode", &CKyvaneExtension::displayMode),
    I("layout", &CKyvaneExtension::layout),
    I("preset", &CKyvaneExtension::preset),
    T("iconFontFamily", &CKyvaneExtension::iconFontFamily),
};

const Setting* Find(const std::string& name) {
    for (const Setting& s : kSettings) {
        if (name == s.name) {
            return &s;
        }
    }
    return nullptr;
}

constexpr int kVisibleCount = 16;

// visible.N with N a plain decimal 0..15; -1 otherwise.
int VisibleIndex(const std::string& name) {
    if (name.rfind("visible.", 0) != 0) {
        return -1;
    }
    std::string digits = name.substr(8);
    if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) {
        return -1;
    }
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return -1;
        }
    }
    int index = std::stoi(digits);
    return index < kVisibleCount ? index : -1;
}

[[noreturn]] void Unknown(const std::string& name) {
    throw CHostError("unknown setting \"" + name + "\" (see lumifrost get PROJECT for the names)");
}

[[noreturn]] void Malformed(const std::string& name, const std::string& value, const char* expected) {
    throw CHostError("bad value \"" + value + "\" for " + name + ": " + expected);
}

// Text that survives the trip to UTF-16 and back unchanged is well-formed UTF-8.
CString ParseText(const std::string& name, const std::string& value) {
    CString text = CString::FromUtf8(value);
    if (text.ToUtf8() != value) {
        Malformed(name, value, "not valid UTF-8 text");
    }
    return text;
}

int ParseNumber(const std::string& name, const std::string& value) {
    int number = 0;
    if (!ParseInt(value, number)) {
        Malformed(name, value, "expected a decimal integer");
    }
    return number;
}

} // namespace

std::string FormatCssColor(COLORREF color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

bool ParseCssColor(const std::string& text, COLORREF& color) {
    if (text.size() != 7 || text[0] != '#') {
        return false;
    }
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            char c = text[1 + 2 * i + k];
            int digit = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
            if (digit < 0) {
                return false;
            }
            value = value * 16 + digit;
        }
        channel[i] = value;
    }
    color = RGB(channel[0], channel[1], channel[2]);
    return true;
}

std::vector<std::string> SettingNames() {
    std::vector<std::string> names;
    for (const Setting& s : kSettings) {
        names.push_back(s.name);
        if (std::string(s.name) == "preset") {
            for (int i = 0; i < kVisibleCount; ++i) {
                names.push_back("visible." + std::to_string(i));
            }
        }
    }
    names.push_back("tracks");
    return names;
}

bool IsSettingName(const std::string& name) {
    return Find(name) || VisibleIndex(name) >= 0 || name == "tracks";
}

std::string GetSetting(const CKyvaneExtension& object, const std::string& name) {
    if (name == "tracks") {
        std::string text;
        for (const CString& entry : object.tracks) {
            text += entry.ToUtf8() + "\n";
        }
        return text;
    }
    if (int index = VisibleIndex(name); index >= 0) {
        return std::to_string(object.visible[index]);
    }
    const Setting* s = Find(name);
    if (!s) {
        Unknown(name);
    }
    switch (s->kind) {
    case Kind::Text:
        return (object.*(s->text)).ToUtf8();
    case Kind::Int:
        return std::to_string(object.*(s->number));
    case Kind::Color:
        return FormatCssColor(object.*(s->color));
    }
    return std::string();
}

void SetSetting(CKyvaneExtension& object, const std::string& name, const std::string& value) {
    if (name == "tracks") {
        CStringArray entries;
        size_t start = 0;
        while (start < value.size()) {
            size_t end = value.find('\n', start);
            std::string line =
                value.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            entries.Add(ParseText(name, line));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        object.tracks.Copy(entries);
        return;
    }
    if (int index = VisibleIndex(name); index >= 0) {
        object.visible[index] = ParseNumber(name, value);
        return;
    }
    const Setting* s = Find(name);
    if (!s) {
        Unknown(name);
    }
    switch (s->kind) {
    case Kind::Text:
        object.*(s->text) = ParseText(name, value);
        break;
    case Kind::Int:
        object.*(s->number) = ParseNumber(name, value);
        break;
    case Kind::Color: {
        COLORREF color = 0;
        if (!ParseCssColor(value, color)) {
            Malformed(name, value, "expected a colour #RRGGBB");
        }
        object.*(s->color) = color;
        break;
    }
    }
}

void AppendTrack(CKyvaneExtension& object, const std::string& entry) {
    if (entry.find_first_of("\r\n") != std::string::npos) {
        Malformed("track", entry, "a track entry cannot hold a line break");
    }
    object.tracks.Add(ParseText("track", entry));
}
