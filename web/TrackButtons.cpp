#include "web/TrackButtons.h"

#include "web/Escape.h"
#include "web/MediaPlace.h"
#include "web/TextScan.h"

#include <string_view>

using namespace std::string_view_literals;

namespace {
size_t FindBar(std::u16string_view text, size_t start) {
    const char16_t* const end = text.data() + text.size();
    const char16_t* bar = FindAnyOf<u'|'>(text.data() + start, end);
    return bar == end ? std::u16string_view::npos : static_cast<size_t>(bar - text.data());
}

bool IsPlain(std::u16string_view text) {
    const char16_t* const end = text.data() + text.size();
    return FindAnyOf<u'&', u'<', u'>', u'"'>(text.data(), end) == end;
}

void AppendAttribute(std::u16string& out, std::u16string_view text, bool plain) {
    if (plain) {
        out.append(text);
    } else {
        AppendHtmlAttribute(out, text);
    }
}

void AppendText(std::u16string& out, std::u16string_view text, bool plain) {
    if (plain) {
        out.append(text);
    } else {
        AppendHtmlText(out, text);
    }
}

// The four fields of "url|title|artist|cover" as CTrackEntry::Parse reads them, in place.
struct CEntryFields {
    std::u16string_view field[4];
    explicit CEntryFields(std::u16string_view entry) {
        size_t start = 0;
        for (std::u16string_view& f : field) {
            if (start > entry.size()) {
                break;
            }
            const size_t bar = FindBar(entry, start);
            f = entry.substr(start,
                             bar == std::u16string_view::npos ? std::u16string_view::npos : bar - start);
            start = bar == std::u16string_view::npos ? entry.size() + 1 : bar + 1;
        }
    }
};
} // namespace

size_t TrackButtonsLength(const CPlayerSettings& s, const CPublishSetup& setup) {
    // Each field appears at most twice (attribute and text), around some 230 fixed characters.
    const size_t prefix = static_cast<size_t>(setup.sharedFolder.GetLength()) + 16;
    size_t length = 0;
    for (const CString& entry : s.tracks) {
        length += 260 + 2 * (static_cast<size_t>(entry.GetLength()) + prefix);
    }
    return length;
}

void AppendTrackButtons(const CPlayerSettings& s, const CPublishSetup& setup, std::u16string& out) {
    const CMediaPlacer placer(setup);
    for (const CString& line : s.tracks) {
        const CEntryFields entry(line.Str());
        const std::u16string_view url = entry.field[CTrackEntry::kUrl];
        const std::u16string_view title = entry.field[CTrackEntry::kTitle];
        const std::u16string_view artist = entry.field[CTrackEntry::kArtist];
        const std::u16string_view cover = entry.field[CTrackEntry::kCover];
        out.append(u"         <button type=\"button\" class=\"glass-track\" data-artist=\""sv);
        // A field without a special character reads the same in an attribute and in text.
        const bool plainArtist = IsPlain(artist);
        const bool plainTitle = IsPlain(title);
        AppendAttribute(out, artist, plainArtist);
        out.append(u"\" data-title=\""sv);
        AppendAttribute(out, title, plainTitle);
        out.append(u"\" data-cover=\""sv);
        if (!cover.empty()) {
            placer.AppendAddressAttribute(out, cover);
        }
        out.append(u"\" data-url=\""sv);
        placer.AppendAddressAttribute(out, url);
        out.append(u"\"><span class=\"glass-track-info\"><span class=\"glass-track-title\">"sv);
        AppendText(out, title, plainTitle);
        out.append(u"</span><span class=\"glass-track-artist\">"sv);
        AppendText(out, artist, plainArtist);
        out.append(u"</span></span><span class=\"glass-track-duration\">--:--</span></button>\r\n"sv);
    }
}
