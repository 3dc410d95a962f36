/*
 * Compares the markup generated for an object with the exact lines expected, indentation included.
 * The tests set flags, layout, tracks or publish rules on a new object, call GetHtml, split the
 * result into lines and look for whole lines, fragments or relative positions. Escaping, web
 * address detection and the mapping of media paths are also tested directly or rebuilt to form the
 * expected text. Nothing is shared between tests except the constants and helpers at the top.
 */
#include "KyvaneExtension.h"
#include "TextLines.h"
#include "publish/PublishPaths.h"
#include "web/Escape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// The values are indexes into the object's visible array, so their order must follow that array
// and not be rearranged.
enum { kAmbient, kPlaylist, kHeader, kBrand, kArtwork, kTitle, kArtist, kProgress, kCurrent, kDuration };

// The whole line has to match, leading spaces included; -1 means it is absent.
int IndexOf(const std::vector<std::string>& lines, const std::string& line) {
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

// Counts lines and not occurrences: a line holding the part twice adds one.
int CountContaining(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(part) != l.npos; }));
}

const std::string kMain = "   <main class=\"glass-main\">";
const std::string kFloatingToggle =
    "      <button type=\"button\" class=\"glass-icon-button glass-toggle-playlist glass-floating-toggle "
    "material-symbols-rounded\" aria-label=\"Toggle playlist\">menu</button>";
const std::string kHeaderToggle = "         <button type=\"button\" class=\"glass-icon-button "
                                  "glass-toggle-playlist material-symbols-rounded\">menu</button>";
const std::string kEmptySpan = "         <span></span>";
const std::string kHidden = "   <div class=\"glass-playlist-items\" style=\"display:none\">";

// Switches on exactly the flags listed.
CKyvaneExtension* MakeObject(CKyvaneExtension& o, const std::vector<int>& on, int layout) {
    // A new object starts with flags switched on, so all are cleared before the listed ones are
    // set.
    std::fill(std::begin(o.visible), std::end(o.visible), 0);
    for (int flag : on) {
        o.visible[flag] = 1;
    }
    o.layout = layout;
    return &o;
}
} // namespace

TEST(Markup, HeaderOffPlaylistOnFloatsTheToggleFirstInMain) {
    CKyvaneExtension o;
    // Brand is switched on without Header on purpose, to show that it then produces nothing.
    MakeObject(o, {kPlaylist, kBrand}, 0);
    auto lines = Lines(o.GetHtml(u""));
    int main = IndexOf(lines, kMain);
    ASSERT_GE(main, 0);
    // With no header to hold it, the toggle becomes the first line inside main, and the count
    // below makes sure it is the only one.
    EXPECT_EQ(IndexOf(lines, kFloatingToggle), main + 1);
    EXPECT_EQ(CountContaining(lines, "glass-toggle-playlist"), 1);
    EXPECT_EQ(CountContaining(lines, "<header"), 0);
    EXPECT_EQ(CountContaining(lines, "glass-brand"), 0) << "Brand has no effect without Header";
    // Tracks sit inside the sidebar, which closes before the main panel opens.
    EXPECT_EQ(lines[main - 2], "      </div>");
    EXPECT_EQ(lines[main - 1], "   </aside>");
    EXPECT_EQ(CountContaining(lines, "class=\"glass-track\""), 5);
    EXPECT_EQ(IndexOf(lines, kHidden), -1);
}

TEST(Markup, HeaderLayouts) {
    // The first place in the header holds the toggle or, without a playlist, an empty span. An
    // empty span also closes the row, and the brand adds one line between the two.
    struct Case {
        std::vector<int> on;
        std::vector<std::string> header; // lines between <header> and </header>
    } cases[] = {
        {{kHeader}, {kEmptySpan, kEmptySpan}},
        {{kHeader, kPlaylist}, {kHeaderToggle, kEmptySpan}},
        {{kHeader, kBrand},
         {kEmptySpan,
          "         <div class=\"glass-brand\"><span "
          "class=\"material-symbols-rounded\">graphic_eq</span><span>"
          "Lumifrost Player</span></div>",
          kEmptySpan}},
    };
    for (const Case& c : cases) {
        CKyvaneExtension o;
        MakeObject(o, c.on, 0);
        auto lines = Lines(o.GetHtml(u""));
        int open = IndexOf(lines, "      <header class=\"glass-top-nav\">");
        int close = IndexOf(lines, "      </header>");
        ASSERT_GE(open, 0);
        // The range starts after the opening tag and stops before the closing one, so only the
        // lines inside are compared.
        std::vector<std::string> inside(lines.begin() + open + 1, lines.begin() + close);
        EXPECT_EQ(inside, c.header);
        EXPECT_EQ(IndexOf(lines, kFloatingToggle), -1);
    }
}

// The row is written as one line, so comparing that line checks both what it holds and the order:
// current time, bar, duration. Any of the tested parts opens the row, and with none of them it is
// left out completely.
TEST(Markup, ProgressRowHoldsOnlyWhatIsOn) {
    const std::string current = "<span class=\"glass-time glass-current-time\">0:00</span>";
    const std::string bar =
        "<div class=\"glass-progress-wrap\"><input type=\"range\" class=\"glass-progress\" "
        "min=\"0\" max=\"100\" step=\"0.1\" value=\"0\"></div>";
    const std::string duration = "<span class=\"glass-time glass-duration-time\">0:00</span>";
    const std::string open = "         <div class=\"glass-progress-row\">";
    struct Case {
        std::vector<int> on;
        std::string row; // empty: no row at all
    } cases[] = {
        {{kDuration}, open + duration + "</div>"},
        {{kCurrent}, open + current + "</div>"},
        {{kProgress, kCurrent}, open + current + bar + "</div>"},
        {{kProgress, kCurrent, kDuration}, open + current + bar + duration + "</div>"},
        {{kTitle}, ""},
    };
    for (const Case& c : cases) {
        CKyvaneExtension o;
        MakeObject(o, c.on, 0);
        auto lines = Lines(o.GetHtml(u""));
        if (c.row.empty()) {
            EXPECT_EQ(CountContaining(lines, "glass-progress-row"), 0);
        } else {
            EXPECT_GE(IndexOf(lines, c.row), 0) << c.row;
        }
    }
}

TEST(Markup, CompactOnlyAddsTheClass) {
    CKyvaneExtension full;
    CKyvaneExtension compact;
    compact.layout = 1;
    auto a = Lines(full.GetHtml(u""));
    auto b = Lines(compact.GetHtml(u""));
    // Equal sizes are needed before the comparison below, because std::equal with three iterators
    // does not check where the second range ends.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a[0], "<div id=\"$ID$\" class=\"lumifrost-player\">");
    EXPECT_EQ(b[0], "<div id=\"$ID$\" class=\"lumifrost-player glass-compact\">");
    // The first line carries the class and is compared separately; from the second line on both
    // layouts must agree.
    EXPECT_TRUE(std::equal(a.begin() + 1, a.end(), b.begin() + 1));
    CKyvaneExtension other;
    other.layout = 2; // any value but 1 is Full
    EXPECT_EQ(Lines(other.GetHtml(u""))[0], a[0]);
}

TEST(Markup, PlaylistOffKeepsTracksHiddenAfterMain) {
    CKyvaneExtension o;
    o.visible[kPlaylist] = 0;
    auto lines = Lines(o.GetHtml(u""));
    int hidden = IndexOf(lines, kHidden);
    ASSERT_GE(hidden, 0);
    EXPECT_EQ(lines[hidden - 1], "   </main>");
    EXPECT_EQ(CountContaining(lines, "class=\"glass-track\""), 5);
    // The five tracks fill the lines hidden + 1 to hidden + 5, so the list closes at + 6 and the
    // outer element at + 7, which is the last line.
    EXPECT_EQ(lines[hidden + 6], "   </div>");
    EXPECT_EQ(lines[hidden + 7], "</div>");
    EXPECT_EQ(hidden + 8, static_cast<int>(lines.size()));
    EXPECT_EQ(CountContaining(lines, "<aside"), 0);
}

TEST(Markup, TrackFieldsAreEscaped) {
    // The same title appears twice with different escaping: a double quote becomes &quot; inside
    // an attribute but stays as it is in text. The second entry has no separators, so its missing
    // fields come out empty, and its local path is cut down to the file name.
    struct Case {
        const char16_t* entry;
        std::string line;
    } cases[] = {
        {u"https://a.example/x.mp3?a=1&b=2|Rock \"n\" Roll|<b>Band</b> & Co|",
         "         <button type=\"button\" class=\"glass-track\" data-artist=\"&lt;b&gt;Band&lt;/b&gt; &amp; "
         "Co\" "
         "data-title=\"Rock &quot;n&quot; Roll\" data-cover=\"\" "
         "data-url=\"https://a.example/x.mp3?a=1&amp;b=2\">"
         "<span class=\"glass-track-info\"><span class=\"glass-track-title\">Rock \"n\" Roll</span>"
         "<span class=\"glass-track-artist\">&lt;b&gt;Band&lt;/b&gt; &amp; Co</span></span>"
         "<span class=\"glass-track-duration\">--:--</span></button>"},
        // A bare path: empty title, artist and cover.
        {u"C:\\Music\\a\"b.mp3",
         "         <button type=\"button\" class=\"glass-track\" data-artist=\"\" data-title=\"\" "
         "data-cover=\"\" "
         "data-url=\"a&quot;b.mp3\"><span class=\"glass-track-info\"><span "
         "class=\"glass-track-title\"></span>"
         "<span class=\"glass-track-artist\"></span></span><span class=\"glass-track-duration\">--:--</span>"
         "</button>"},
    };
    for (const Case& c : cases) {
        CKyvaneExtension o;
        o.tracks.RemoveAll();
        o.tracks.Add(c.entry);
        auto lines = Lines(o.GetHtml(u""));
        EXPECT_GE(IndexOf(lines, c.line), 0) << c.line;
    }
}

TEST(Markup, BrandTextKeepsItsThreeReplacements) {
    // Only the ampersand and the two angle brackets are replaced. Text that already looks escaped
    // is not recognised: "&lt;" becomes "&amp;lt;", so the user sees exactly what was typed.
    struct Case {
        const char16_t* brand;
        const char* inner;
    } cases[] = {
        {u"Tom & Jerry <Live>", "Tom &amp; Jerry &lt;Live&gt;"},
        {u"&lt;", "&amp;lt;"},
        {u"Say \"hi\"", "Say \"hi\""},
        {u"", ""},
    };
    for (const Case& c : cases) {
        // Relies on a new object having both the header and the brand switched on.
        CKyvaneExtension o;
        o.brandText = c.brand;
        auto lines = Lines(o.GetHtml(u""));
        std::string want =
            "         <div class=\"glass-brand\"><span class=\"material-symbols-rounded\">graphic_eq"
            "</span><span>" +
            std::string(c.inner) + "</span></div>";
        EXPECT_GE(IndexOf(lines, want), 0) << want;
    }
}

TEST(Markup, EscapingFunctions) {
    // The text form leaves both kinds of quote alone, while the attribute form also replaces the
    // double quote; neither touches the single one.
    EXPECT_EQ(EscapeHtmlText(u"a&b<c>d\"e'f"), CString(u"a&amp;b&lt;c&gt;d\"e'f"));
    EXPECT_EQ(EscapeHtmlAttribute(u"a&b<c>d\"e'f"), CString(u"a&amp;b&lt;c&gt;d&quot;e'f"));
    // Escaping is not idempotent, so a value must pass through it exactly once.
    EXPECT_EQ(EscapeHtmlAttribute(u"&amp;"), CString(u"&amp;amp;"));
    EXPECT_EQ(EscapeHtmlText(u"\u00e9\u4e2d"), CString(u"\u00e9\u4e2d"));
}

TEST(Markup, MediaAddresses) {
    // A local file's address is the shared folder, then the folder of the matching rule with a
    // slash, then the bare file name: "media/" + "audio/" + "Song.MP3". Rules match extensions in
    // any case, and their folder is lower-cased while the file name keeps its case. Of two rules
    // for one extension the later wins, giving "b/Song.MP3". Web addresses ignore both folder and
    // rules and are not percent-encoded, so "#t=10" survives.
    struct Case {
        const char16_t* path;
        const char16_t* shared;
        std::vector<const char16_t*> rules;
        const char* address;
    } cases[] = {
        {u"C:\\Music\\Song.MP3", u"media/", {u"mp3|audio"}, "media/audio/Song.MP3"},
        {u"C:\\Music\\Song.MP3", u"media/", {u"MP3|Audio"}, "media/audio/Song.MP3"},
        {u"C:\\Music\\Song.MP3", u"media/", {}, "media/Song.MP3"},
        {u"C:\\Music\\Song.MP3", u"media/", {u"ogg|audio"}, "media/Song.MP3"},
        {u"C:\\Music\\Song.MP3", u"", {u"mp3|a", u"mp3|b"}, "b/Song.MP3"},
        {u"/home/me/music/Song.mp3", u"", {}, "Song.mp3"},
        {u"C:/Music/Sub\\Song.mp3", u"", {}, "Song.mp3"},
        {u"Song.mp3", u"", {}, "Song.mp3"},
        {u"HTTPS://Media.Example/Song.MP3", u"media/", {u"mp3|audio"}, "HTTPS://Media.Example/Song.MP3"},
        {u"Http://x/y.mp3", u"media/", {}, "Http://x/y.mp3"},
        // A local file's name is part of an address: characters that end or escape a path there are
        // percent-encoded, so the browser asks for the file that was copied.
        {u"C:\\Music\\Track #1?.mp3", u"media/", {}, "media/Track %231%3F.mp3"},
        {u"/music/100% Love.mp3", u"", {}, "100%25 Love.mp3"},
        {u"https://x/a.mp3#t=10", u"", {}, "https://x/a.mp3#t=10"},
    };
    for (const Case& c : cases) {
        CKyvaneExtension o;
        o.tracks.RemoveAll();
        // The path serves as both audio and cover, so a single search shows that the two fields
        // are mapped the same way.
        o.tracks.Add(CString(c.path) + u"|t|a|" + c.path);
        o.sharedFolder = c.shared;
        for (const char16_t* rule : c.rules) {
            o.publishFolders.Add(rule);
        }
        std::string html = o.GetHtml(u"").ToUtf8();
        std::string attr = std::string("data-cover=\"") + c.address + "\" data-url=\"" + c.address + "\"";
        EXPECT_NE(html.find(attr), std::string::npos) << attr;
    }
}

TEST(Markup, EmptyCoverStaysEmpty) {
    CKyvaneExtension o;
    o.tracks.RemoveAll();
    // The last field, the cover, is empty. It must stay empty and not turn into the bare shared
    // folder.
    o.tracks.Add(u"C:\\a.mp3|t|a|");
    o.sharedFolder = u"shared/";
    std::string html = o.GetHtml(u"").ToUtf8();
    EXPECT_NE(html.find("data-cover=\"\" data-url=\"shared/a.mp3\""), std::string::npos);
    // An empty audio field is not special: it yields the shared folder alone.
    o.tracks.SetAt(0, u"|t|a|");
    html = o.GetHtml(u"").ToUtf8();
    EXPECT_NE(html.find("data-cover=\"\" data-url=\"shared/\""), std::string::npos);
}

TEST(Markup, WebAddresses) {
    // What counts is "http:" or "https:" anywhere in the text and in any case, so "see http:x" is
    // a web address. "https//x" lacks the colon, and in "C:\\http\\a.mp3" the word is followed by
    // a backslash, so both are not.
    struct Case {
        const char16_t* text;
        bool web;
    } cases[] = {
        {u"http://x", true},       {u"https://x", true},         {u"HTTP://X", true},  {u"HtTpS://x", true},
        {u"see http:x", true},     {u"C:\\http\\a.mp3", false},  {u"https//x", false}, {u"", false},
        {u"file:///a.mp3", false}, {u"C:\\Music\\a.mp3", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWebAddress(c.text), c.web) << CString(c.text).ToUtf8();
    }
}

// The info block opens for either line alone and holds only the lines that are on.
TEST(Markup, InfoBlockHoldsTitleAndArtistAsSwitched) {
    // Also serves as the marker that is searched for, so its indentation must match the generated
    // line exactly.
    const std::string open = "         <div class=\"glass-info\">";
    const std::string title = "            <p class=\"glass-title\">Select a Track</p>";
    const std::string artist = "            <div class=\"glass-artist\">Artist Name</div>";
    struct Case {
        const char* name;
        std::vector<int> on;
        std::vector<std::string> block; // lines from the opening <div> to its </div>; empty: no block
    } cases[] = {
        {"both", {kTitle, kArtist}, {open, title, artist, "         </div>"}},
        {"title only", {kTitle}, {open, title, "         </div>"}},
        {"artist only", {kArtist}, {open, artist, "         </div>"}},
        {"neither", {}, {}},
    };
    for (const Case& c : cases) {
        CKyvaneExtension o;
        MakeObject(o, c.on, 0);
        auto lines = Lines(o.GetHtml(u""));
        int at = IndexOf(lines, open);
        if (c.block.empty()) {
            EXPECT_EQ(at, -1) << c.name;
            EXPECT_EQ(CountContaining(lines, "glass-title"), 0) << c.name;
            // The quote at the end limits the search to the class name that closes there and
            // leaves out longer names with the same beginning.
            EXPECT_EQ(CountContaining(lines, "glass-artist\""), 0) << c.name;
            continue;
        }
        ASSERT_GE(at, 0) << c.name;
        // Keeps the range built below inside the vector, so markup that is cut short fails here
        // instead of reading past the end.
        ASSERT_LE(at + c.block.size(), lines.size()) << c.name;
        std::vector<std::string> block(lines.begin() + at, lines.begin() + at + c.block.size());
        EXPECT_EQ(block, c.block) << c.name;
    }
}

// Every button of a long list, whatever its fields hold, reads as its parts escaped one by
// one: short and very long entries, nothing but special characters, reserved names, and
// special characters in the shared folder and the rules.
TEST(Markup, EveryButtonOfALongListIsItsFieldsEscaped) {
    CKyvaneExtension o;
    o.tracks.RemoveAll();
    // Mixed case and special characters in the folder name, so that lower-casing and escaping both
    // have to act on it.
    o.publishFolders.Add(u"mp3|Au\"dio&");
    o.publishFolders.Add(u"jpg|");
    o.sharedFolder = u"sh<a>red\"/";
    // The separator | is left out because it would split a field in two and shift those after it.
    const std::u16string specials = u"&<>\"%#?";
    std::vector<std::u16string> fields[4];
    for (int i = 0; i < 700; ++i) {
        // Every fifth entry gets a run of 40 * i characters, up to 27800 at i = 695; the others
        // get 0 to 12. This covers empty runs, short ones and very long ones in one list.
        std::u16string run(static_cast<size_t>(i % 5 == 0 ? 40 * i : i % 13), specials[i % specials.size()]);
        const std::u16string n = CString::FromUtf8(std::to_string(i)).Str();
        // Seven cases by remainder: 0 is a plain web address, 1 a fixed page name, 2 a path with
        // forward slashes and an upper-case extension. Remainder 3 looks local but contains
        // "hTTps:" and so counts as a web address, and the rest mix both kinds of slash.
        const std::u16string url = i % 7 == 0   ? u"HTTP://x/" + run + n + u".mp3"
                                   : i % 7 == 1 ? u"C:\\site\\index.html"
                                   : i % 7 == 2 ? u"/m/" + run + u"/" + n + run + u".MP3"
                                   : i % 7 == 3 ? u"C:\\m\\see hTTps:" + n + run + u".mp3"
                                                : u"C:\\m\\sub/" + n + u"\\t" + run + u".mp3";
        const std::u16string title = i % 3 == 0 ? u"Title " + n : run + u"T" + run;
        const std::u16string artist = i % 4 == 0 ? std::u16string() : u"A \"" + n + u"\" & " + run;
        // Covers are present only for odd i, so both the empty and the filled form occur.
        const std::u16string cover = i % 2 ? u"D:\\c\\" + run + u"c.jpg" : std::u16string();
        // The raw fields are kept beside the joined entry, so that the expected button is built
        // from them and not by splitting the entry again.
        fields[0].push_back(url);
        fields[1].push_back(title);
        fields[2].push_back(artist);
        fields[3].push_back(cover);
        o.tracks.Add(CString(url + u"|" + title + u"|" + artist + u"|" + cover));
    }
    const CString root(u"/site/");
    const CPublishSetup setup{o.publishFolders, root, o.sharedFolder};
    // The path is turned into its address first and escaped second, so percent-encoding is
    // finished before the attribute escaping. The other order would encode characters that belong
    // to the entities.
    auto address = [&](const std::u16string& path) {
        return EscapeHtmlAttribute(PlaceOfMedia(setup, CString(path)).address).ToUtf8();
    };
    std::vector<std::string> buttons;
    for (const std::string& line : Lines(o.GetHtml(u""))) {
        // rfind with position 0 can only match at the very start, which makes it a test for a
        // prefix without searching the rest of these long lines.
        if (line.rfind("         <button type=\"button\" class=\"glass-track\"", 0) == 0) {
            buttons.push_back(line);
        }
    }
    // Stops the test if a button is missing or extra, since the loop below pairs buttons and
    // fields by index.
    ASSERT_EQ(buttons.size(), fields[0].size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        const CString title(fields[1][i]), artist(fields[2][i]);
        // An empty cover bypasses the address function, which would give the shared folder for it.
        // The audio field has no such exception.
        const std::string want =
            "         <button type=\"button\" class=\"glass-track\" data-artist=\"" +
            EscapeHtmlAttribute(artist).ToUtf8() + "\" data-title=\"" + EscapeHtmlAttribute(title).ToUtf8() +
            "\" data-cover=\"" + (fields[3][i].empty() ? std::string() : address(fields[3][i])) +
            "\" data-url=\"" + address(fields[0][i]) +
            "\"><span class=\"glass-track-info\"><span class=\"glass-track-title\">" +
            EscapeHtmlText(title).ToUtf8() + "</span><span class=\"glass-track-artist\">" +
            EscapeHtmlText(artist).ToUtf8() +
            "</span></span><span class=\"glass-track-duration\">--:--</span></button>";
        EXPECT_EQ(buttons[i], want) << "track " << i;
    }
}
