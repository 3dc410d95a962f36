// The printed manual beside the module: a real PDF, all of the Markdown in it, and a
// contents list whose page numbers are right. Reads the PDF with poppler's pdftotext.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// kPdf is built from kBin, so kBin must stay declared above it: constants at this level are
// initialised from top to bottom.
const fs::path kBin = LUMIFROST_BIN_DIR;
const fs::path kPdf = kBin / "lumifrost-player.pdf";
const fs::path kMarkdown = fs::path(LUMIFROST_SOURCE_DIR) / "docs" / "lumifrost-player.md";

// Binary mode keeps the bytes as they are, which the PDF signature checks rely on. A file that
// cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The exit status is dropped, so a tool that is missing or fails looks the same as one that prints
// nothing. Tests have to check for empty output themselves.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    std::array<char, 4096> buffer{};
    size_t n = 0;
    // The buffer has no terminating zero, so each chunk is appended with the count that fread
    // returned.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        out.append(buffer.data(), n);
    }
    pclose(pipe);
    return out;
}

// pdftotext writes the typographic ligatures as single characters.
std::string WithoutLigatures(std::string s) {
    static const std::pair<std::string, std::string> kLigatures[] = {
        {"\xEF\xAC\x80", "ff"},  {"\xEF\xAC\x81", "fi"},  {"\xEF\xAC\x82", "fl"},
        {"\xEF\xAC\x83", "ffi"}, {"\xEF\xAC\x84", "ffl"},
    };
    for (const auto& [from, to] : kLigatures) {
        // The search goes on behind the replacement, not at its start, so text just written is not
        // scanned again.
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
            s.replace(at, from.size(), to);
        }
    }
    return s;
}

// Splitting at white space and joining with single spaces also trims both ends: "  Chapter   One "
// becomes "Chapter One". Printed lines and Markdown headings both pass through here, which lets
// them be compared with ==.
std::string Squeezed(const std::string& line) {
    std::string out;
    std::istringstream words(line);
    std::string w;
    while (words >> w) {
        out += out.empty() ? w : " " + w;
    }
    return out;
}

// Blank lines are dropped, so front() and back() of a page are its first and last printed text.
// The form feed that pdftotext puts after a page counts as white space and vanishes too.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        line = Squeezed(line);
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Answers 0 when pdfinfo gives no "Pages:" line, which leaves Printed() without pages. The match
// points into info, so info has to be a named variable that outlives it.
int PageCount() {
    const std::string info = RunCommand("pdfinfo '" + kPdf.string() + "' 2>/dev/null");
    std::smatch m;
    return std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : 0;
}

// The lines of one page's body, without the running header and the page number line:
// the crop box (in points) covers the text area between them.
std::vector<std::string> BodyLines(int page) {
    const std::string n = std::to_string(page);
    // -layout keeps what stands side by side on one line, so a contents entry and its page number
    // arrive together. The crop runs from 63 to 63 + 722 = 785 points down the page.
    return Lines(WithoutLigatures(RunCommand("pdftotext -layout -x 0 -y 63 -W 595 -H 722 -f " + n + " -l " +
                                             n + " '" + kPdf.string() + "' - 2>/dev/null")));
}

struct Heading {
    int level;
    std::string text;
};

// Headings of the Markdown as the reader sees them: without the hashes and inline markup.
std::vector<Heading> MarkdownHeadings() {
    std::vector<Heading> headings;
    std::istringstream in(ReadFile(kMarkdown));
    std::string line;
    // Lines inside a ``` fence are skipped, since a # there belongs to the quoted code and is no
    // heading.
    bool fenced = false;
    while (std::getline(in, line)) {
        if (line.rfind("```", 0) == 0) {
            fenced = !fenced;
        }
        if (fenced || line.empty() || line[0] != '#') {
            continue;
        }
        // The count of leading hashes is the level: "## The `get` call" gives level 2 and the text
        // "The get call".
        const size_t level = line.find_first_not_of('#');
        std::string text;
        for (char c : line.substr(level)) {
            if (c != '`' && c != '*') {
                text += c;
            }
        }
        headings.push_back({static_cast<int>(level), Squeezed(text)});
    }
    return headings;
}

// The same rule counts the Markdown and the printed lines, so the two totals can be compared. A
// word needs at least one ASCII letter or digit: "|---|" counts as none, "a-b" as one.
size_t WordCount(const std::string& text) {
    size_t words = 0;
    std::istringstream in(text);
    std::string w;
    while (in >> w) {
        // Table rules and list marks are no words of the printed text.
        if (w.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") !=
            std::string::npos) {
            ++words;
        }
    }
    return words;
}

// The manual split into its pages' body lines, with the contents pages apart.
struct PrintedManual {
    std::vector<std::vector<std::string>> pages; // index 0 is page 1
    std::vector<int> contentsPages;              // 1-based
};

// Built on the first call and kept for the whole run, because it starts pdftotext once for each
// page. The tests share this one copy.
const PrintedManual& Printed() {
    static const PrintedManual manual = [] {
        PrintedManual m;
        const int count = PageCount();
        // Carried from page to page, so a second contents page without a title of its own still
        // counts. With "Contents" on top of page 2 and the first chapter on top of page 4, pages 2
        // and 3 are listed.
        bool inContents = false;
        const std::vector<Heading> headings = MarkdownHeadings();
        // headings[0] is the manual's title, so the first chapter is headings[1].
        const std::string firstChapter = headings.size() > 1 ? headings[1].text : std::string();
        for (int p = 1; p <= count; ++p) {
            m.pages.push_back(BodyLines(p));
            const std::vector<std::string>& lines = m.pages.back();
            const std::string first = lines.empty() ? std::string() : lines.front();
            if (first == "Contents") {
                inContents = true;
            } else if (first == firstChapter) {
                inContents = false;
            }
            if (inContents) {
                m.contentsPages.push_back(p);
            }
        }
        return m;
    }();
    return manual;
}

// Takes a page number from 1; callers that hold an index into pages add 1 first.
bool IsContentsPage(int page) {
    for (int p : Printed().contentsPages) {
        if (p == page) {
            return true;
        }
    }
    return false;
}

TEST(ManualPdf, IsAnA4PdfBesideTheModule) {
    ASSERT_TRUE(fs::exists(kBin / "lumifrost-player.kvx64")) << "the module is not built in " << kBin;
    ASSERT_TRUE(fs::exists(kPdf)) << "Help looks for " << kPdf;
    const std::string pdf = ReadFile(kPdf);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    // The end mark is sought in the last 64 bytes only. A shorter file is searched from its start,
    // as the subtraction would wrap around.
    EXPECT_NE(pdf.find("%%EOF", pdf.size() > 64 ? pdf.size() - 64 : 0), std::string::npos)
        << "truncated file";
    const std::string info = RunCommand("pdfinfo '" + kPdf.string() + "' 2>/dev/null");
    ASSERT_FALSE(info.empty()) << "pdfinfo (poppler-utils) is missing";
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
}

TEST(ManualPdf, HoldsAllOfTheMarkdownText) {
    // A real manual, not a stub...
    EXPECT_GE(PageCount(), 12);
    // ...and none of its text lost in the layout: the printed words, contents pages left
    // out, come close to the words of the Markdown.
    size_t printed = 0;
    for (size_t p = 0; p < Printed().pages.size(); ++p) {
        if (!IsContentsPage(static_cast<int>(p) + 1)) {
            for (const std::string& line : Printed().pages[p]) {
                printed += WordCount(line);
            }
        }
    }
    // Multiplying before dividing matters in whole numbers, as 95 / 100 alone would be 0. For
    // 10000 source words the printed count may run from 9500 to 10500.
    const size_t source = WordCount(ReadFile(kMarkdown));
    EXPECT_GE(printed, source * 95 / 100) << printed << " words printed of " << source;
    EXPECT_LE(printed, source * 105 / 100) << printed << " words printed of " << source;
}

TEST(ManualPdf, EveryHeadingStandsOnItsOwnLineInReadingOrder) {
    const std::vector<Heading> headings = MarkdownHeadings();
    ASSERT_GE(headings.size(), 10u);
    // Walk the body pages in order; each heading must come after the one before it.
    size_t page = 0;
    // Page and line are not reset between headings, and that is what enforces the order.
    size_t line = 0;
    for (const Heading& h : headings) {
        bool found = false;
        while (!found && page < Printed().pages.size()) {
            const std::vector<std::string>& lines = Printed().pages[page];
            if (IsContentsPage(static_cast<int>(page) + 1)) {
                ++page;
                line = 0;
                continue;
            }
            for (; line < lines.size(); ++line) {
                // The whole line has to match, so a heading mentioned within a sentence does not
                // count.
                if (lines[line] == h.text) {
                    found = true;
                    // Stepping past the match makes two headings with the same text need two
                    // printed lines.
                    ++line;
                    break;
                }
            }
            if (!found) {
                ++page;
                line = 0;
            }
        }
        EXPECT_TRUE(found) << "heading \"" << h.text << "\" is missing or out of order";
        if (!found) {
            // The walk has reached the last page by now, so every later heading would fail as
            // well.
            return;
        }
    }
}

TEST(ManualPdf, ShowsEveryPictureItNames) {
    // Pictures are drawn by the build; a missing one would fail the printing, a lost one
    // would leave the PDF without it.
    const std::string markdown = ReadFile(kMarkdown);
    size_t named = 0;
    for (size_t at = markdown.find("!["); at != std::string::npos; at = markdown.find("![", at + 2)) {
        ++named;
    }
    size_t images = 0;
    std::istringstream list(RunCommand("pdfimages -list '" + kPdf.string() + "' 2>/dev/null"));
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string page, num, type;
        fields >> page >> num >> type;
        // The third column of the list is the type. The column titles and the rule below them do
        // not read "image" there, and neither do transparency masks, listed as "smask".
        images += type == "image" ? 1 : 0;
    }
    EXPECT_GE(named, 2u);
    EXPECT_EQ(images, named);
}

TEST(ManualPdf, NoHeadingIsLeftAtTheFootOfAPage) {
    const std::vector<Heading> headings = MarkdownHeadings();
    for (size_t p = 0; p < Printed().pages.size(); ++p) {
        const std::vector<std::string>& lines = Printed().pages[p];
        if (lines.empty() || IsContentsPage(static_cast<int>(p) + 1)) {
            continue;
        }
        // Every heading is tried against the last line, the title included, so a title page must
        // end with some other text.
        for (const Heading& h : headings) {
            EXPECT_NE(lines.back(), h.text) << "page " << p + 1 << " ends with a heading";
        }
    }
}

TEST(ManualPdf, ContentsListsChaptersAndSectionsWithTheirPages) {
    ASSERT_FALSE(Printed().contentsPages.empty()) << "no contents page";
    std::vector<std::pair<std::string, int>> entries;
    // The last number on the line is the page: "Version 2 14" gives "Version 2" and 14. Lines
    // without a number at the end, such as the "Contents" title, are passed over.
    const std::regex entry(R"(^(.*\S)\s+(\d+)$)");
    for (int p : Printed().contentsPages) {
        for (const std::string& line : Printed().pages[p - 1]) {
            std::smatch m;
            if (std::regex_match(line, m, entry)) {
                entries.emplace_back(m[1], std::stoi(m[2]));
            }
        }
    }
    std::vector<std::string> expected;
    const std::vector<Heading> headings = MarkdownHeadings();
    for (size_t i = 1; i < headings.size(); ++i) {
        // Chapters and sections are expected, deeper levels are not. Sections that come before the
        // first chapter are left out, because expected is still empty then.
        if (headings[i].level <= 2 && (headings[i].level == 1 || !expected.empty())) {
            expected.push_back(headings[i].text);
        }
    }
    // The loop below indexes both lists with i, so unequal sizes must stop the test here.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].first, expected[i]);
        const int page = entries[i].second;
        // Both bounds are asserted before page - 1 is used as an index. Printed page numbers are
        // taken to count from the first page of the PDF.
        ASSERT_GE(page, 1);
        ASSERT_LE(page, static_cast<int>(Printed().pages.size()));
        const std::vector<std::string>& lines = Printed().pages[page - 1];
        EXPECT_NE(std::find(lines.begin(), lines.end(), entries[i].first), lines.end())
            << "\"" << entries[i].first << "\" is not on page " << page;
    }
}

} // namespace
