/*
 * Reads and writes player settings by name, converting between their stored form and the text of
 * the command line. FindSetting turns a name into a table entry, whose kind selects the conversion
 * and whose member pointer reaches the field in the object. SetSetting parses and checks a value
 * completely before it assigns, so a refused value leaves the object as it was. Failures are
 * thrown as CHostError through Unknown and Malformed, which do not return.
 */
#include "Settings.h"

#include "Arguments.h"
#include "Escapes.h"
#include "HostError.h"
#include "settings/SettingsTable.h"

#include <cstdio>

namespace {

[[noreturn]] void Unknown(const std::string& name) {
    throw CHostError("unknown setting \"" + name + "\" (see lumifrost get PROJECT for the names)");
}

[[noreturn]] void Malformed(const std::string& name, const std::string& value, const char* expected) {
    throw CHostError("bad value \"" + value + "\" for " + name + ": " + expected);
}

// Text that survives the trip to UTF-16 and back unchanged is well-formed UTF-8.
CString ParseText(const std::string& name, const std::string& value) {
    // Bytes that are not valid UTF-8 come back different from the round trip, so the comparison
    // finds them without a separate decoder.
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
    // Exactly enough for "#", six digits and the closing zero; each channel is one byte and so
    // takes two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

// Accepts just the seven-character form, with digits in either case; "#FFF" and colour names fail.
// color is written only on success. For "#FF8000" the channels are 255, 128 and 0, which RGB packs
// as 0x000080FF, with red in the low byte.
bool ParseCssColor(const std::string& text, COLORREF& color) {
    if (text.size() != 7 || text[0] != '#') {
        return false;
    }
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            // Channel i has its two digits at positions 1 + 2i and 2 + 2i, so green (i = 1) is
            // read from 3 and 4.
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
    for (const SettingInfo& s : Settings()) {
        // Tracks are held back and added after the loop, which puts them last wherever the table
        // lists them.
        if (s.kind != SettingKind::Tracks) {
            names.push_back(s.name);
        }
    }
    names.push_back("tracks");
    return names;
}

bool IsSettingName(const std::string& name) {
    return FindSetting(name) != nullptr;
}

std::string GetSetting(const CKyvaneExtension& object, const std::string& name) {
    const SettingInfo* s = FindSetting(name);
    if (!s) {
        Unknown(name);
    }
    switch (s->kind) {
    case SettingKind::Tracks:
        // The list is set by ApplyAssignment, which reads each entry's escapes and warns per track.
        throw CHostError("tracks: set through ApplyAssignment");
    case SettingKind::Text:
        return (object.*(s->text)).ToUtf8();
    case SettingKind::Int:
    case SettingKind::Flag:
        return std::to_string(NumberOf(object, *s));
    case SettingKind::Colour:
        return FormatCssColor(object.*(s->colour));
    }
    // Each case above returns or throws, so only a kind without a case gets here.
    return std::string();
}

// Empty text stands both for an unknown name and for a setting without limits. Any range other
// than None and MinMax is taken to be the list of font sizes.
std::string SettingRangeText(const std::string& name) {
    const SettingInfo* s = FindSetting(name);
    if (!s || s->range == SettingRange::None) {
        return std::string();
    }
    if (s->range == SettingRange::MinMax) {
        return std::to_string(s->min) + " to " + std::to_string(s->max);
    }
    std::string sizes;
    for (int size : kFontSizes) {
        sizes += (sizes.empty() ? "" : ", ") + std::to_string(size);
    }
    return sizes;
}

void SetSetting(CKyvaneExtension& object, const std::string& name, const std::string& value, bool force) {
    const SettingInfo* s = FindSetting(name);
    if (!s) {
        Unknown(name);
    }
    switch (s->kind) {
    case SettingKind::Tracks: {
        CStringArray entries;
        // The lines are collected in a separate array and copied over at the end, so one with
        // invalid UTF-8 throws while the old track list is still whole.
        for (const std::string& line : ValueLines(value)) {
            entries.Add(ParseText(name, line));
        }
        object.tracks.Copy(entries);
        break;
    }
    case SettingKind::Text:
        object.*(s->text) = ParseText(name, value);
        break;
    case SettingKind::Int:
    case SettingKind::Flag: {
        const int number = ParseNumber(name, value);
        // force lifts the range check alone; text that is not an integer has already been refused.
        // Without it, coverSize=1000 fails with "the range is 40 to 999".
        if (!force && !InRange(*s, number)) {
            const char* what = s->range == SettingRange::FontSizes ? " refused: the font sizes are "
                                                                   : " refused: the range is ";
            throw CHostError(name + "=" + value + what + SettingRangeText(name) +
                             " (--force stores it anyway)");
        }
        // NumberOf gives a reference to the stored number, so this assignment changes the object
        // itself.
        NumberOf(object, *s) = number;
        break;
    }
    case SettingKind::Colour: {
        COLORREF color = 0;
        if (!ParseCssColor(value, color)) {
            Malformed(name, value, "expected a colour #RRGGBB");
        }
        object.*(s->colour) = color;
        break;
    }
    }
}
