// lumifrost presets, and the preset assignment of `set`.
#include "Presets.h"

#include "Arguments.h"
#include "Command.h"
#include "HostError.h"
#include "ModuleLoader.h"
#include "Output.h"
#include "Settings.h"
#include "settings/Presets.h"

namespace {

std::string NameOf(int index) {
    return CString(kPresetNames[index]).ToUtf8();
}

std::string NameList() {
    std::string list;
    for (int i = 0; i < kPresetCount; ++i) {
        list += (i ? ", " : "") + NameOf(i);
    }
    return list;
}

// Folds only the ASCII letters A to Z, whatever the locale; other bytes, including those of
// multi-byte UTF-8 characters, must match exactly. Comparing the lengths first keeps b[i] in
// range.
bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The nine colours a preset sets, by setting name, in the preset table's order.
const char* const kPresetColorNames[] = {
    "glassColor",         "playlistColor",        "textMutedColor",   "textMainColor",       "trackColor",
    "accentPrimaryColor", "accentSecondaryColor", "ambientBaseColor", "accentTertiaryColor",
};

// Builds the whole list before writing it, so an exception halfway prints no partial output. Each
// index gets its own object, which keeps one preset's colours from showing up in the next line.
int Run(const std::vector<std::string>& list) {
    CArguments args(list, {});
    args.RequirePositional(0, 0);
    std::string text;
    for (int i = 0; i < kPresetCount; ++i) {
        text += std::to_string(i) + " " + NameOf(i);
        // The colours are the module's own: a fresh object with the preset applied.
        CExtensionPtr object = PlayerModule().CreateObject();
        SetPreset(*object, i);
        // Index 0 sets no colours, so the values read here would only be the new object's own.
        if (i != 0) {
            for (const char* name : kPresetColorNames) {
                text += " " + std::string(name) + "=" + GetSetting(*object, name);
            }
        }
        text += "\n";
    }
    WriteOut(text);
    return kExitOk;
}

// Run is reached only through this object, which is constructed during static initialisation.
const CCommandRegistration registration({
    "presets",
    "presets",
    "Lists the colour presets, one a line: the index, the name and the nine colours the\n"
    "preset sets, as NAME=#RRGGBB. 0 Custom sets no colour. Choose one with\n"
    "lumifrost set PROJECT preset=N or preset=NAME (any letter case).\n",
    Run,
});

} // namespace

// Text that parses as a number is never tried as a name: "6", one past the last index, goes
// straight to the error, while "custom" fails ParseInt and is matched against the names.
int ParsePreset(const std::string& value) {
    int index = -1;
    if (ParseInt(value, index)) {
        if (index >= 0 && index < kPresetCount) {
            return index;
        }
    } else {
        for (int i = 0; i < kPresetCount; ++i) {
            if (SameNoCase(value, NameOf(i))) {
                return i;
            }
        }
    }
    throw CHostError("bad value \"" + value + "\" for preset: expected 0 to " +
                     std::to_string(kPresetCount - 1) + " or a name: " + NameList());
}

// The index is not checked here, so callers pass one from ParsePreset or a loop bounded by
// kPresetCount.
void SetPreset(CKyvaneExtension& object, int index) {
    object.preset = index;
    PlayerModule().ApplyPreset(object, index);
}
