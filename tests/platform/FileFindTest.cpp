/*
 * Tests file search against a real temporary folder, and reading a font's family name from an
 * installed font file. The fixture builds the folder anew for each test and removes it afterwards.
 * Find runs a whole search and joins the names into one string, so a single comparison checks
 * matches, order and folder marks.
 */
#include "FileFind.h"
#include "FontResourceInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

class FileFindTest : public ::testing::Test {
protected:
    FileFindTest() {
        // The process id keeps test programs running at the same time out of each other's folders.
        root = std::filesystem::temp_directory_path() / ("lumifrost-filefind-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        // A folder whose name matches "*.json" shows that folders are found as well as files.
        std::filesystem::create_directories(root / "fonts" / "sub.json");
        for (const char* name : {"b.json", "A.JSON", "c.json.bak", "d.ijmap", "noext"}) {
            std::ofstream(root / "fonts" / name) << "x";
        }
    }
    ~FileFindTest() override { std::filesystem::remove_all(root); }

    // name:d for folders, in the order found.
    std::string Find(const CString& pattern) {
        CFileFind finder;
        std::string out;
        for (BOOL more = finder.FindFile(pattern); more;) {
            // FindNextFile loads the next match and tells whether another follows, so the name is
            // read even when it returns false. Stopping at false before reading would lose the
            // last match.
            more = finder.FindNextFile();
            out += finder.GetFileName().ToUtf8() + (finder.IsDirectory() ? ":d " : " ");
        }
        return out;
    }
    CString Folder(const char16_t* separator) {
        return CString::FromUtf8(root.string()) + separator + u"fonts";
    }

    std::filesystem::path root;
};

} // namespace

TEST_F(FileFindTest, PatternsWithEitherSeparator) {
    for (const char16_t* sep : {u"/", u"\\"}) {
        EXPECT_EQ(Find(Folder(sep) + sep + u"*.json"), "A.JSON b.json sub.json:d ");
        EXPECT_EQ(Find(Folder(sep) + sep + u"*.ijmap"), "d.ijmap ");
        EXPECT_EQ(Find(Folder(sep) + sep + u"?.json"), "A.JSON b.json ");
        EXPECT_EQ(Find(Folder(sep) + sep + u"*.ttf"), "");
    }
    EXPECT_EQ(Find(Folder(u"/") + u"/*"), ".:d ..:d A.JSON b.json c.json.bak d.ijmap noext sub.json:d ");
    EXPECT_EQ(Find(Folder(u"/") + u"/*.*"), Find(Folder(u"/") + u"/*"));
    EXPECT_EQ(Find(Folder(u"/") + u"-missing/*.json"), "");
}

TEST_F(FileFindTest, FilePathIsTheAbsoluteFolderAndName) {
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(Folder(u"\\") + u"\\b*"));
    EXPECT_FALSE(finder.FindNextFile()); // the only match is also the last
    EXPECT_EQ(finder.GetFilePath().ToUtf8(), (root / "fonts" / "b.json").string());
    EXPECT_EQ(finder.GetRoot().ToUtf8(), (root / "fonts").string() + "/");
    EXPECT_FALSE(finder.IsDots());
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_TRUE(finder.GetFilePath().IsEmpty());
}

TEST(FontResourceInfo, FamilyNameOfARealFont) {
    const char16_t* fa = u"/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
    char16_t buffer[64] = {};
    DWORD size = sizeof buffer;
    ASSERT_TRUE(GetFontResourceInfoW(fa, &size, buffer, 1));
    EXPECT_EQ(CString(buffer), CString(u"FontAwesome"));
    // Eleven letters and the terminator, two bytes each.
    EXPECT_EQ(size, 12u * 2);

    DWORD small = 4;
    EXPECT_FALSE(GetFontResourceInfoW(fa, &small, buffer, 1));
    // A buffer too small fails but still reports the size needed.
    EXPECT_EQ(small, 12u * 2);
    EXPECT_FALSE(GetFontResourceInfoW(fa, &size, buffer, 2));
    EXPECT_FALSE(GetFontResourceInfoW(u"/nonexistent.ttf", &size, buffer, 1));
}
