#include "Assignments.h"

#include "Arguments.h"
#include "Escapes.h"
#include "HostError.h"
#include "Output.h"
#include "PlayerSize.h"
#include "Presets.h"
#include "Settings.h"

namespace {

// A track entry as given, checked for UTF-8, with its escapes read.
CString TrackEntry(const std::string& name, const std::string& given, int number) {
    if (CString::FromUtf8(given).ToUtf8() != given) {
        throw CHostError("bad value \"" + given + "\" for " + name + ": not valid UTF-8 text");
    }
    const std::string entry = UnescapeValue(given);
    // A Windows path typed with single backslashes (C:\new\track.mp3) reads \n and \t as escapes.
    if (entry.find_first_of("\r\n\t") != std::string::npos) {
        Warn("track " + std::to_string(number) +
             ": the entry now holds a line break or tab (written \\n, \\r, \\t); " +
             "write a backslash as \\\\");
    }
    return CString::FromUtf8(entry);
}

} // namespace

void ApplyAssignment(CKyvaneExtension& object, const std::string& assignment, bool force) {
    if (assignment.rfind("track+=", 0) == 0) {
        const std::string given = assignment.substr(7);
        if (given.find_first_of("\r\n") != std::string::npos) {
            throw CHostError("bad value \"" + given + "\" for track: a track entry cannot hold a line break");
        }
        object.tracks.Add(TrackEntry("track", given, static_cast<int>(object.tracks.GetSize()) + 1));
        return;
    }
    const size_t equals = assignment.find('=');
    const std::string name = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);
    if (name == "tracks") {
        // One entry a line; a line break inside an entry is written \n.
        CStringArray entries;
        for (const std::string& line : ValueLines(value)) {
            entries.Add(TrackEntry(name, line, static_cast<int>(entries.GetSize()) + 1));
        }
        object.tracks.Copy(entries);
        return;
    }
    if (name == "preset") {
        int number = 0;
        SetPreset(object, force && ParseInt(value, number) ? number : ParsePreset(value));
        return;
    }
    if (name == "size") {
        SetPlayerSize(object, value);
        return;
    }
    const std::string text = UnescapeValue(value);
    try {
        SetSetting(object, name, text, force);
    } catch (const CHostError& e) {
        // A refusal quotes the value as typed, so that its message stays on one line.
        std::string message = e.what();
        const std::string quoted = "\"" + text + "\"";
        if (text != value) {
            for (size_t at = message.find(quoted); at != std::string::npos;
                 at = message.find(quoted, at + 1)) {
                message.replace(at, quoted.size(), "\"" + value + "\"");
            }
        }
        throw CHostError(message);
    }
}
