// Media files whose names the page and the player's own files use: the markup's address and
// the copied file always name the same, distinct file.

#include "KyvaneExtension.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The data-cover address of the first track button.
std::string CoverAddress(CKyvaneExtension& object) {
    const std::string html = object.GetHtml(u"").ToUtf8();
    // 12 is the length of the searched text, data-cover=" with its quote, so the result begins at
    // the value and ends before the closing quote.
    const size_t start = html.find("data-cover=\"") + 12;
    return html.substr(start, html.find('"', start) - start);
}
} // namespace

// Each case publishes one song with one cover and compares three things: the address in the
// markup, the file on disk and the number of warnings. The markup is made before the copy, so the
// new name can't depend on publishing having run first.
TEST(PublishNames, MarkupAndCopyAgreeOnEveryReservedName) {
    // A renamed file gets "-1" before its last dot, so "lumifrost-player.min.js" becomes
    // "lumifrost-player.min-1.js". Without a dot it goes at the end, as in "fonts-1".
    struct Case {
        const char* cover;
        const char16_t* rule; // extra folder rule, or nullptr
        const char* published;
        bool renamed;
    };
    // Whether a name is taken depends on the folder too. "index.html" is renamed beside the page
    // but not in "media", and the font's name is taken only once a rule puts it into "fonts".
    const Case cases[] = {
        {"index.html", nullptr, "index-1.html", true},
        {"INDEX.HTML", nullptr, "INDEX-1.HTML", true},
        {"lumifrost-player.css", nullptr, "lumifrost-player-1.css", true},
        {"lumifrost-player.min.js", nullptr, "lumifrost-player.min-1.js", true},
        {"lumifrost-player-waveform.min.js", nullptr, "lumifrost-player-waveform.min-1.js", true},
        {"fonts", nullptr, "fonts-1", true},
        // The cover follows the rule the stylesheet follows, into the same folder.
        {"lumifrost-player.css", u"css|css", "css/lumifrost-player-1.css", true},
        {"poppins-latin-400-normal.woff2", u"woff2|fonts", "fonts/poppins-latin-400-normal-1.woff2", true},
        {"poppins-latin-400-normal.woff2", nullptr, "poppins-latin-400-normal.woff2", false},
        {"index.html", u"html|media", "media/index.html", false},
        {"cover.png", nullptr, "cover.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        char pattern[] = "/tmp/lumifrost-names-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const fs::path top = pattern;
        fs::create_directories(top / "src");
        std::ofstream(top / "src" / c.cover) << "the cover";
        std::ofstream(top / "src" / "song.mp3") << "the song";

        CKyvaneExtension object;
        object.tracks.RemoveAll();
        object.tracks.Add(CString::FromUtf8((top / "src" / "song.mp3").string() + "|t|a|" +
                                            (top / "src" / c.cover).string()));
        if (c.rule) {
            object.publishFolders.Add(c.rule);
        }
        EXPECT_EQ(CoverAddress(object), c.published);
        EXPECT_EQ(object.CopyFiles(CString::FromUtf8((top / "site").string() + "/"), u""), 1);
        EXPECT_EQ(Read(top / "site" / c.published), "the cover");
        // A rename is reported as one warning and not as a failure, since the file does arrive.
        EXPECT_EQ(object.copyWarnings.GetSize(), c.renamed ? 1 : 0);
        EXPECT_TRUE(object.copyFailures.IsEmpty());
        fs::remove_all(top);
    }
}

// Two rules lead to places that must be refused: one through a symbolic link, one upwards. Each
// adds an entry to the list, and the stylesheet, which neither rule concerns, is still written.
TEST(PublishNames, FailuresAreListedWhileCopyFilesStillAnswersOne) {
    char pattern[] = "/tmp/lumifrost-names-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path top = pattern;
    std::ofstream(top / "song.mp3") << "the song";
    fs::create_directory_symlink("/tmp", top / "link");
    CKyvaneExtension object;
    object.tracks.RemoveAll();
    object.tracks.Add(CString::FromUtf8((top / "song.mp3").string() + "|t|a|"));
    object.publishFolders.Add(u"mp3|link");
    object.publishFolders.Add(u"js|..\\up");
    EXPECT_EQ(object.CopyFiles(CString::FromUtf8(top.string() + "/"), u""), 1);
    ASSERT_EQ(object.copyFailures.GetSize(), 2);
    // The song's failure comes before the one for the scripts.
    EXPECT_NE(object.copyFailures[0].Find(u"link: is a symbolic link"), -1)
        << object.copyFailures[0].ToUtf8();
    EXPECT_NE(object.copyFailures[1].Find(u"\"..\""), -1) << object.copyFailures[1].ToUtf8();
    EXPECT_TRUE(fs::exists(top / "lumifrost-player.css"));
    // A later publish that works clears the list.
    object.publishFolders.RemoveAll();
    // Without rules the song's target is the source file itself, as both lie in the same folder.
    // That must not count as a failure either.
    EXPECT_EQ(object.CopyFiles(CString::FromUtf8(top.string() + "/"), u""), 1);
    EXPECT_TRUE(object.copyFailures.IsEmpty());
    // Removes the link itself and doesn't follow it into /tmp.
    fs::remove_all(top);
}
