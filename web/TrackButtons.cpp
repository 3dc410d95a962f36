#include "web/TrackButtons.h"

#include "web/Escape.h"
#include "web/MediaPlace.h"
#include "web/TextScan.h"

#include <string_view>
#include <vector>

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

namespace {
// The button's fixed texts, between its fields.
constexpr std::u16string_view kOpen =
    u"         <button type=\"button\" class=\"glass-track\" data-artist=\"";
constexpr std::u16string_view kTitle = u"\" data-title=\"";
constexpr std::u16string_view kCover = u"\" data-cover=\"";
constexpr std::u16string_view kUrl = u"\" data-url=\"";
constexpr std::u16string_view kInfo =
    u"\"><span class=\"glass-track-info\"><span class=\"glass-track-title\">";
constexpr std::u16string_view kArtist = u"</span><span class=\"glass-track-artist\">";
constexpr std::u16string_view kClose =
    u"</span></span><span class=\"glass-track-duration\">--:--</span></button>\r\n";
constexpr size_t kFixed = kOpen.size() + kTitle.size() + kCover.size() + kUrl.size() + kInfo.size() +
                          kArtist.size() + kClose.size();

// One button from out on, which has TrackRoom of its entry; the end of what was written.
char16_t* WriteTrackButton(char16_t* out, const CMediaPlacer& placer, std::u16string_view line) {
    const CEntryFields entry(line);
    const std::u16string_view url = entry.field[CTrackEntry::kUrl];
    const std::u16string_view title = entry.field[CTrackEntry::kTitle];
    const std::u16string_view artist = entry.field[CTrackEntry::kArtist];
    const std::u16string_view cover = entry.field[CTrackEntry::kCover];
    // A field without a special character reads the same in an attribute and in text.
    const bool plainArtist = IsPlain(artist);
    const bool plainTitle = IsPlain(title);
    out = WriteText(out, kOpen);
    out = plainArtist ? WriteText(out, artist) : WriteHtmlAttribute(out, artist);
    out = WriteText(out, kTitle);
    out = plainTitle ? WriteText(out, title) : WriteHtmlAttribute(out, title);
    out = WriteText(out, kCover);
    if (!cover.empty()) {
        out = placer.WriteAddressAttribute(out, cover);
    }
    out = WriteText(out, kUrl);
    out = placer.WriteAddressAttribute(out, url);
    out = WriteText(out, kInfo);
    out = plainTitle ? WriteText(out, title) : WriteHtmlText(out, title);
    out = WriteText(out, kArtist);
    out = plainArtist ? WriteText(out, artist) : WriteHtmlText(out, artist);
    return WriteText(out, kClose);
}

// The most one button can take: the artist and title twice, escaped (six characters per
// one at most), and the two addresses.
size_t TrackRoom(const CMediaPlacer& placer, size_t lineLength) {
    return kFixed + 12 * lineLength + 2 * placer.AddressAttributeRoom(0);
}
} // namespace

void AppendTrackButtons(const CPlayerSettings& s, const CPublishSetup& setup, std::u16string& out) {
    const CMediaPlacer placer(setup);
    // Buttons are written into a small buffer that stays in the cache and is added to the
    // page a batch at a time.
    std::vector<char16_t> buffer(16384);
    char16_t* at = buffer.data();
    for (const CString& line : s.tracks) {
        const size_t room = TrackRoom(placer, static_cast<size_t>(line.GetLength()));
        if (static_cast<size_t>(buffer.data() + buffer.size() - at) < room) {
            out.append(buffer.data(), static_cast<size_t>(at - buffer.data()));
            if (buffer.size() < room) {
                buffer.resize(room);
            }
            at = buffer.data();
        }
        at = WriteTrackButton(at, placer, line.Str());
    }
    out.append(buffer.data(), static_cast<size_t>(at - buffer.data()));
}
