#include "web/TrackButtons.h"

#include "web/Escape.h"
#include "web/MediaPlace.h"
#include "web/TextScan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <string_view>
#include <vector>

using namespace std::string_view_literals;

namespace {
// The four fields of "url|title|artist|cover" as CTrackEntry::Parse reads them, in place,
// with what the escaping and addressing of each needs to know: one pass over the entry, eight
// characters at a time where the processor compares them together.
struct CEntryFields {
    // Starts and lengths apart: a view stored as two halves and read back whole would wait
    // for both stores.
    const char16_t* starts[4] = {};
    size_t lengths[4] = {};
    bool marked[4] = {};    // has "&", "<" or ">"
    bool quoted[4] = {};    // has a double quote
    bool colonLate[4] = {}; // has a colon fifth or later, as "http:" and "https:" have theirs

    explicit CEntryFields(std::u16string_view entry) {
        const char16_t* const begin = entry.data();
        const char16_t* const end = begin + entry.size();
        const char16_t* start = begin;
        int n = 0; // fields ended by a bar so far
        // The character at p is one of those looked for; false once the fourth field has ended.
        auto take = [&](const char16_t* p) {
            switch (*p) {
            case u'|':
                starts[n] = start;
                lengths[n++] = static_cast<size_t>(p - start);
                start = p + 1;
                return n < 4;
            case u'"':
                quoted[n] = true;
                return true;
            case u':':
                colonLate[n] = colonLate[n] || p - start >= 4;
                return true;
            default:
                marked[n] = true;
                return true;
            }
        };
        const char16_t* p = begin;
#if defined(__SSE2__)
        const __m128i bar = _mm_set1_epi16(u'|'), colon = _mm_set1_epi16(u':');
        const __m128i amp = _mm_set1_epi16(u'&'), lt = _mm_set1_epi16(u'<');
        const __m128i gt = _mm_set1_epi16(u'>'), quote = _mm_set1_epi16(u'"');
        for (; end - p >= 8; p += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i hit =
                _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, bar), _mm_cmpeq_epi16(v, colon)),
                                          _mm_or_si128(_mm_cmpeq_epi16(v, amp), _mm_cmpeq_epi16(v, lt))),
                             _mm_or_si128(_mm_cmpeq_epi16(v, gt), _mm_cmpeq_epi16(v, quote)));
            // Two bits per character; the lower one is taken.
            for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit)) & 0x5555u; mask != 0;
                 mask &= mask - 1) {
                if (!take(p + __builtin_ctz(mask) / 2)) {
                    return;
                }
            }
        }
#endif
        for (; p != end; ++p) {
            const char16_t c = *p;
            if ((c == u'|' || c == u':' || c == u'&' || c == u'<' || c == u'>' || c == u'"') && !take(p)) {
                return;
            }
        }
        starts[n] = start;
        lengths[n] = static_cast<size_t>(end - start);
    }

    std::u16string_view Field(int i) const {
        return std::u16string_view(starts[i], lengths[i]);
    }

    // The field escaped for a double-quoted attribute.
    char16_t* WriteFieldAttribute(char16_t* out, int i) const {
        return marked[i] || quoted[i] ? WriteHtmlAttribute(out, Field(i)) : WriteText(out, Field(i));
    }
    // The field escaped as element text; without a quote that is its attribute form, written
    // before at [attribute, attributeEnd).
    char16_t* WriteFieldText(char16_t* out, int i, const char16_t* attribute,
                             const char16_t* attributeEnd) const {
        if (!marked[i]) {
            return WriteText(out, Field(i));
        }
        if (!quoted[i]) {
            return WriteText(out,
                             std::u16string_view(attribute, static_cast<size_t>(attributeEnd - attribute)));
        }
        return WriteHtmlText(out, Field(i));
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

// One button from out on, which has room for it; the end of what was written.
char16_t* WriteTrackButton(char16_t* out, const CMediaPlacer& placer, std::u16string_view line) {
    const CEntryFields entry(line);
    const std::u16string_view url = entry.Field(CTrackEntry::kUrl);
    const std::u16string_view cover = entry.Field(CTrackEntry::kCover);
    out = WriteText(out, kOpen);
    const char16_t* const artist = out;
    out = entry.WriteFieldAttribute(out, CTrackEntry::kArtist);
    const char16_t* const artistEnd = out;
    out = WriteText(out, kTitle);
    const char16_t* const title = out;
    out = entry.WriteFieldAttribute(out, CTrackEntry::kTitle);
    const char16_t* const titleEnd = out;
    out = WriteText(out, kCover);
    if (!cover.empty()) {
        out = placer.WriteAddressAttribute(out, cover, entry.colonLate[CTrackEntry::kCover]);
    }
    out = WriteText(out, kUrl);
    out = placer.WriteAddressAttribute(out, url, entry.colonLate[CTrackEntry::kUrl]);
    out = WriteText(out, kInfo);
    out = entry.WriteFieldText(out, CTrackEntry::kTitle, title, titleEnd);
    out = WriteText(out, kArtist);
    out = entry.WriteFieldText(out, CTrackEntry::kArtist, artist, artistEnd);
    return WriteText(out, kClose);
}
} // namespace

void AppendTrackButtons(const CPlayerSettings& s, const CPublishSetup& setup, std::u16string& out) {
    const CMediaPlacer placer(setup);
    // Buttons are written into a small buffer that stays in the cache and is added to the
    // page a batch at a time.
    std::vector<char16_t> buffer(16384);
    char16_t* at = buffer.data();
    // The most one button can take: the artist and title twice, escaped (six characters per
    // one at most), and the two addresses.
    const size_t addresses = 2 * placer.AddressAttributeRoom(0);
    for (const CString& line : s.tracks) {
        const size_t room = kFixed + 12 * static_cast<size_t>(line.GetLength()) + addresses;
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
