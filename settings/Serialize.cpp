// The settings record in the host's project file: a version, then 57 items in a fixed order.
// Every item is read straight into its member, so a record that ends early leaves the
// members before the break loaded and the rest as they were.

#include "Archive.h"
#include "settings/SettingsRecord.h"
#include "settings/SettingsTable.h"

#include <array>

namespace {
constexpr int kRecordVersion = 100;
// Items 3 to 57; version, id and the breakpoint map (58) are written around them.
constexpr int kFirstItem = 3;
constexpr int kLastItem = 57;

// The table's rows by record item; null for the two reserved items (always 0).
const std::array<const SettingInfo*, kLastItem + 1>& RowsByItem() {
    static const auto rows = [] {
        std::array<const SettingInfo*, kLastItem + 1> byItem{};
        for (const SettingInfo& s : Settings()) {
            byItem[static_cast<size_t>(s.recordItem)] = &s;
        }
        return byItem;
    }();
    return rows;
}

void StoreItem(CArchive& ar, CPlayerSettings& settings, const SettingInfo* s) {
    if (!s) {
        ar << 0;
        return;
    }
    switch (s->kind) {
    case SettingKind::Text:
        ar << settings.*(s->text);
        break;
    case SettingKind::Int:
    case SettingKind::Flag:
        ar << NumberOf(settings, *s);
        break;
    case SettingKind::Colour:
        ar << settings.*(s->colour);
        break;
    case SettingKind::Tracks:
        settings.tracks.Serialize(ar);
        break;
    }
}

// Neither the version nor the reserved items change how the rest is read.
void LoadItem(CArchive& ar, CPlayerSettings& settings, const SettingInfo* s) {
    if (!s) {
        int reserved = 0;
        ar >> reserved;
        return;
    }
    switch (s->kind) {
    case SettingKind::Text:
        ar >> settings.*(s->text);
        break;
    case SettingKind::Int:
    case SettingKind::Flag:
        ar >> NumberOf(settings, *s);
        break;
    case SettingKind::Colour:
        ar >> settings.*(s->colour);
        break;
    case SettingKind::Tracks:
        settings.tracks.Serialize(ar);
        break;
    }
}
} // namespace

void SerializeSettings(CArchive& ar, CPlayerSettings& settings, int& id, CMapStringToString& breakpointData) {
    const auto& rows = RowsByItem();
    if (ar.IsStoring()) {
        ar << kRecordVersion << id;
        for (int item = kFirstItem; item <= kLastItem; ++item) {
            StoreItem(ar, settings, rows[static_cast<size_t>(item)]);
        }
        breakpointData.Serialize(ar);
        return;
    }
    int version = 0;
    ar >> version >> id;
    for (int item = kFirstItem; item <= kLastItem; ++item) {
        LoadItem(ar, settings, rows[static_cast<size_t>(item)]);
    }
    breakpointData.Serialize(ar);
}
