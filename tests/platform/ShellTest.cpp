// The shell's open verb starts xdg-open itself, with the path as its one
// argument; the open-file filter in Qt's form; font enumeration.

#include "Shell.h"
#include "CommonDialogs.h"
#include "FontEnum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A missing file gives an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A stand-in xdg-open first on PATH writes each argument on its own line.
TEST(ShellExecute, RunsXdgOpenDirectlyWithThePathAsItsOnlyArgument) {
    const fs::path dir = fs::temp_directory_path() / "lumifrost-shell-test";
    // The folder name is fixed, so an args.txt left by an earlier run would end the wait below too
    // soon.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path out = dir / "args.txt";
    {
        // The inner scope closes the stream, so the script is completely written before it is run.
        std::ofstream script(dir / "xdg-open");
        // The script fills a .tmp file and renames it at the end, so args.txt is complete as soon
        // as it exists. Its last line is the argument count.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string()
               << ".tmp'\n"
               << "printf '%s\\n' \"$#\" >> '" << out.string() << ".tmp'\nmv '" << out.string() << ".tmp' '"
               << out.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    // Characters a shell would act on must arrive untouched.
    const std::string manual = "/tmp/My Manuals/$(touch pwned); a'b\"c.pdf";
    HINSTANCE r = ShellExecuteW(nullptr, u"open", CString::FromUtf8(manual), nullptr, nullptr, 1);
    setenv("PATH", oldPath.c_str(), 1);
    // As on Windows, a value above 32 means success.
    EXPECT_GT(reinterpret_cast<UINT_PTR>(r), 32u);
    // The launch does not wait for the script, so this polls for up to 200 × 10 ms, about two
    // seconds.
    for (int i = 0; i < 200 && !fs::exists(out); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A path split at its spaces would give more lines and a higher count than 1.
    EXPECT_EQ(ReadAll(out), manual + "\n1\n");
    // Relative to the working directory, where a shell expanding $(touch pwned) would have made
    // the file.
    EXPECT_FALSE(fs::exists("pwned"));
    fs::remove_all(dir);
}

TEST(ShellExecute, OtherVerbsAndEmptyPathsStartNothing) {
    int calls = 0;
    SetShellLauncher([&](const std::vector<std::string>&) {
        ++calls;
        return true;
    });
    EXPECT_LE(
        reinterpret_cast<UINT_PTR>(ShellExecuteW(nullptr, u"print", u"/tmp/a.pdf", nullptr, nullptr, 1)),
        32u);
    EXPECT_LE(reinterpret_cast<UINT_PTR>(ShellExecuteW(nullptr, u"open", u"", nullptr, nullptr, 1)), 32u);
    EXPECT_GT(reinterpret_cast<UINT_PTR>(ShellExecuteW(nullptr, u"OPEN", u"/tmp/a.pdf", nullptr, nullptr, 1)),
              32u);
    // Only the "OPEN" call got through, so the verb is matched without regard to case.
    EXPECT_EQ(calls, 1);
    // The launcher refers to the local counter, so it must be removed before the test returns.
    SetShellLauncher(nullptr);
}

TEST(FileDialogFilter, BecomesQtsForm) {
    // Semicolons between patterns become spaces, and the patterns are appended in brackets even if
    // the label already shows some.
    EXPECT_EQ(CFileDialog::QtFilter(u"Audio Files (*.mp3, *.m4a)|*.mp3;*.m4a|All Files (*.*)|*.*||"),
              CString(u"Audio Files (*.mp3, *.m4a) (*.mp3 *.m4a);;All Files (*.*) (*.*)"));
    EXPECT_EQ(CFileDialog::QtFilter(u"Text|*.txt||"), CString(u"Text (*.txt)"));
    EXPECT_EQ(CFileDialog::QtFilter(u""), CString());
    // A label without a pattern yields no entry.
    EXPECT_EQ(CFileDialog::QtFilter(u"Broken|"), CString());
}

// The list travels through the LPARAM as a pointer. Returning 0 stops the enumeration, here once
// 1000 entries are held.
int Collect(const LOGFONTW* font, const void*, DWORD type, LPARAM data) {
    auto* list = reinterpret_cast<std::vector<std::pair<std::string, DWORD>>*>(data);
    list->emplace_back(CString(font->lfFaceName).ToUtf8(), type);
    return list->size() < 1000 ? 1 : 0;
}

TEST(FontEnumeration, OneCallPerFamilyWithItsType) {
    std::vector<std::pair<std::string, DWORD>> fonts;
    LOGFONTW all{};
    EnumFontFamiliesExW(nullptr, &all, &Collect, reinterpret_cast<LPARAM>(&fonts), 0);
    ASSERT_FALSE(fonts.empty());
    std::set<std::string> names;
    for (const auto& [name, type] : fonts) {
        // insert() reports false for a name already in the set, which reveals a family listed
        // twice.
        EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
    }
    // DejaVu Sans ships as TrueType with the project's packages.
    const auto dejavu =
        std::find_if(fonts.begin(), fonts.end(), [](const auto& f) { return f.first == "DejaVu Sans"; });
    ASSERT_NE(dejavu, fonts.end());
    EXPECT_EQ(dejavu->second, TRUETYPE_FONTTYPE);
    // A face name narrows the enumeration to that face.
    std::vector<std::pair<std::string, DWORD>> one;
    LOGFONTW filter{};
    // Copies at most LF_FACESIZE - 1 characters and always terminates the name.
    lstrcpynW(filter.lfFaceName, u"DejaVu Sans", LF_FACESIZE);
    EnumFontFamiliesExW(nullptr, &filter, &Collect, reinterpret_cast<LPARAM>(&one), 0);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].first, "DejaVu Sans");
}

} // namespace
