// The page head with the font service's lines replaced, and the fonts folder copied into a site.

#include "KyvaneExtension.h"
#include "fonts/SelfHostedFonts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks that LinkLocalFonts puts one link to a local style sheet in place of the font service's
// lines in a page head, and throws where the service would still be named. CopyFontsFolder is then
// tested for bringing the installed fonts folder into a site and for refusing bad folders. Rewrite
// converts from UTF-8 and back, so heads can be written as plain literals. The copying tests use a
// temporary folder of their own and read the fonts folder of the build, which has to be there
// first.
const std::string kLocalLink = "<link rel=\"stylesheet\" href=\"fonts/lumifrost-fonts.css\">";

// Each piece keeps its CR LF, so a changed line end shows up as a difference. Text after the last
// CR LF becomes a piece of its own, and an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        end = end == std::string::npos ? text.size() : end + 2;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::string Rewrite(const std::string& head) {
    return LinkLocalFonts(CString::FromUtf8(head)).ToUtf8();
}

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps the bytes as they are, since font files are compared with this too.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(LinkLocalFonts, ModuleHeadKeepsEverythingButTheFourFontLines) {
    CKyvaneExtension object;
    object.publishFolders.Add(u"css|styles");
    const std::string head = object.GetHeaderHtml().ToUtf8();
    const std::vector<std::string> before = Lines(head);
    ASSERT_EQ(before.size(), 12u);

    const std::vector<std::string> after = Lines(Rewrite(head));
    // Four of the twelve lines are font lines and one link replaces them: 12 - 4 + 1 = 9.
    ASSERT_EQ(after.size(), 9u);
    EXPECT_EQ(after[0], kLocalLink + "\r\n");
    for (size_t i = 1; i < after.size(); ++i) {
        EXPECT_EQ(after[i], before[i + 3]) << "line " << i + 1;
    }
    const std::string text = Rewrite(head);
    EXPECT_EQ(text.find("fonts.googleapis.com"), std::string::npos);
    EXPECT_EQ(text.find("fonts.gstatic.com"), std::string::npos);
    EXPECT_EQ(text.find("preconnect"), std::string::npos);
}

TEST(LinkLocalFonts, ReplacesWhereTheFirstFontLineStood) {
    const std::string preconnect = "<link rel=\"preconnect\" href=\"https://fonts.gstatic.com\" crossorigin>";
    const std::string sheet =
        "<link rel=\"stylesheet\" href=\"https://fonts.googleapis.com/css2?family=Poppins&display=swap\">";
    // The link takes the place of the first font line, whichever kind that is, together with its
    // line end. Later font lines go, line ends included, and other lines keep their order.
    struct Case {
        const char* name;
        std::string head;
        std::string expected;
    } cases[] = {
        {"font lines after the others",
         "<script src=\"a.js\"></script>\r\n" + preconnect + "\r\n" + sheet + "\r\n",
         "<script src=\"a.js\"></script>\r\n" + kLocalLink + "\r\n"},
        {"font lines apart", sheet + "\r\n<link rel=\"stylesheet\" href=\"b.css\">\r\n" + preconnect + "\r\n",
         kLocalLink + "\r\n<link rel=\"stylesheet\" href=\"b.css\">\r\n"},
        {"LF line ends kept", "<meta x>\n" + sheet + "\n<meta y>\n",
         "<meta x>\n" + kLocalLink + "\n<meta y>\n"},
        {"last line without an end", "<meta x>\r\n" + sheet, "<meta x>\r\n" + kLocalLink},
        {"bare origin address", "<link rel=\"preconnect\" href=\"https://fonts.googleapis.com\">\r\n",
         kLocalLink + "\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rewrite(c.head), c.expected) << c.name;
    }
}

TEST(LinkLocalFonts, RefusesHeadsThatWouldStillCallTheService) {
    const char* cases[] = {
        // Nothing to replace: a head from elsewhere, not the module's.
        "<link rel=\"stylesheet\" href=\"lumifrost-player.css\">\r\n",
        "",
        // The service named outside a link line of its own.
        "<link rel=\"preconnect\" href=\"https://fonts.gstatic.com\" crossorigin>\r\n"
        "<script src=\"https://fonts.googleapis.com/loader.js\"></script>\r\n",
        "<link rel=\"preconnect\" href=\"https://fonts.gstatic.com\">\r\n"
        "<style>@import url(//fonts.googleapis.com/css2?family=X);</style>\r\n",
        // A look-alike host is not the service, and is not quietly kept either.
        "<link rel=\"preconnect\" href=\"https://fonts.gstatic.com\">\r\n"
        "<link rel=\"stylesheet\" href=\"https://fonts.googleapis.com.example.net/x.css\">\r\n",
        // Indented: not a line the module writes.
        "  <link rel=\"stylesheet\" href=\"https://fonts.googleapis.com/css2?family=X\">\r\n",
    };
    for (const char* head : cases) {
        // One line that could be replaced is not enough: the rewrite fails as a whole rather than
        // return a head that still names the service.
        EXPECT_THROW(Rewrite(head), CFontsError) << head;
    }
}

class CopyFonts : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/lumifrost-fonts-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    // Runs even if an ASSERT ended the test early, so the folder does not stay behind.
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
    const fs::path installed = fs::path(LUMIFROST_BIN_DIR) / "fonts";
};

TEST_F(CopyFonts, CopiesTheInstalledFolderIntoTheSite) {
    const fs::path site = root / "site";
    // A stale file from an earlier publish is overwritten.
    fs::create_directories(site / "fonts");
    // The unnamed stream is closed at the end of the statement, so the text is in the file before
    // the copy begins.
    std::ofstream(site / "fonts" / "lumifrost-fonts.css") << "stale";

    CopyFontsFolder(installed.string(), site.string());

    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(installed)) {
        names.insert(entry.path().filename().string());
        EXPECT_EQ(ReadFile(site / "fonts" / entry.path().filename()), ReadFile(entry.path()))
            << entry.path().filename();
    }
    std::set<std::string> copied;
    for (const auto& entry : fs::directory_iterator(site / "fonts")) {
        copied.insert(entry.path().filename().string());
    }
    // The loop above finds missing or differing files; comparing the names also finds a file in
    // the site that the installed folder does not have.
    EXPECT_EQ(copied, names);
    EXPECT_TRUE(names.count("lumifrost-fonts.css"));
    EXPECT_TRUE(names.count("material-symbols-rounded-subset.woff2"));
}

TEST_F(CopyFonts, RefusesAFolderWithoutItsStyleSheet) {
    fs::create_directories(root / "empty");
    std::ofstream(root / "empty" / "font.woff2") << "x";
    // A folder that has a font but no style sheet is refused like one that does not exist, as the
    // page links to the style sheet.
    EXPECT_THROW(CopyFontsFolder((root / "empty").string(), (root / "site").string()), CFontsError);
    EXPECT_THROW(CopyFontsFolder((root / "missing").string(), (root / "site").string()), CFontsError);
    // A refused source must leave no trace, so it has to be checked before the site folder is
    // made.
    EXPECT_FALSE(fs::exists(root / "site"));
}

TEST_F(CopyFonts, ReportsASiteFolderItCannotWrite) {
    // A file where the fonts folder should go.
    fs::create_directories(root / "site");
    std::ofstream(root / "site" / "fonts") << "not a folder";
    // The failure of the file system has to arrive as a CFontsError, the type the other refusals
    // use.
    EXPECT_THROW(CopyFontsFolder(installed.string(), (root / "site").string()), CFontsError);
}

TEST(InstalledFonts, FolderBesideTheRunningExecutable) {
    const fs::path folder = InstalledFontsFolder();
    EXPECT_EQ(folder.filename(), "fonts");
    // On Linux /proc/self/exe links to the running program. equivalent compares the folders
    // themselves and not their spelling, so a symbolic link on the way does no harm.
    EXPECT_TRUE(fs::equivalent(folder.parent_path(), fs::read_symlink("/proc/self/exe").parent_path()));
}
