// lumifrost-mkpdf on small fixtures: a heading never stays behind at the foot of a page
// while its text starts the next one, and a picture it cannot load fails the printing.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
    // Stays -1 when the tool could not be started or did not exit by itself, so it matches none of
    // the exit codes the tests expect.
    int status = -1;
    std::string output;
};

Result RunTool(const std::string& arguments) {
    Result r;
    // The offscreen platform lets Qt run without a display. Error output is joined to the normal
    // output so that tests can search the messages.
    const std::string command =
        std::string("QT_QPA_PLATFORM=offscreen '") + LUMIFROST_MKPDF + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return r;
    }
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        r.output.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, which has to be taken out of it.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class MkPdf : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/mkpdf-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // tool is run. An existing file of that name is replaced.
        std::ofstream(path) << text;
        return path;
    }

    // The first page after the contents on which a body line equals text, or 0.
    int PageWithLine(const fs::path& pdf, const std::string& text) {
        // Text on page 9 or later is reported as 0, so fixtures have to stay short.
        for (int page = 3; page <= 8; ++page) {
            const std::string n = std::to_string(page);
            const std::string command = "pdftotext -x 0 -y 63 -W 595 -H 722 -f " + n + " -l " + n + " '" +
                                        pdf.string() + "' - 2>/dev/null";
            FILE* pipe = popen(command.c_str(), "r");
            std::array<char, 1024> line{};
            bool found = false;
            // Reading goes on after a match, so the pipe is emptied before it is closed.
            while (pipe != nullptr && fgets(line.data(), line.size(), pipe) != nullptr) {
                std::string s(line.data());
                while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) {
                    s.pop_back();
                }
                found = found || s == text;
            }
            if (pipe != nullptr) {
                pclose(pipe);
            }
            if (found) {
                return page;
            }
        }
        return 0;
    }

    fs::path dir_;
};

TEST_F(MkPdf, KeepsAHeadingOnThePageOfItsText) {
    // Growing filler moves the heading down the page and over the page edge; at some
    // length it would be the last line of a page.
    for (int lines = 30; lines <= 50; ++lines) {
        // The title and chapter come first, so the filler and the kept heading belong to the
        // chapter's body.
        std::string md = "# Title\n\nIntro.\n\n# Chapter\n\n";
        for (int i = 0; i < lines; ++i) {
            md += "Filler line " + std::to_string(i) + " of the chapter.\n\n";
        }
        md += "## Kept heading\n\nThe text under the kept heading.\n";
        const fs::path pdf = dir_ / ("kept-" + std::to_string(lines) + ".pdf");
        const Result r = RunTool("'" + Write("kept.md", md).string() + "' '" + pdf.string() + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        const int heading = PageWithLine(pdf, "Kept heading");
        // Without this check, a heading and a text that are both missing would compare as 0 == 0
        // and pass.
        ASSERT_NE(heading, 0) << lines << " filler lines";
        EXPECT_EQ(heading, PageWithLine(pdf, "The text under the kept heading.")) << lines << " filler lines";
    }
}

TEST_F(MkPdf, APictureThatCannotBeLoadedFailsThePrinting) {
    const fs::path md = Write("pictures.md", "# Title\n\n![Gone](images/gone.png)\n");
    const fs::path pdf = dir_ / "pictures.pdf";
    // The picture is never created in the folder given as --pictures, so loading it must fail.
    const Result r =
        RunTool("'" + md.string() + "' '" + pdf.string() + "' --pictures '" + dir_.string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("images/gone.png"), std::string::npos) << r.output;
    // A failed printing must not leave a PDF behind.
    EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(MkPdf, WrongArgumentsAreAUsageError) {
    // One argument is given where the other tests pass a source and a target. Exit code 2 keeps
    // this case apart from a failed printing, which is 1.
    EXPECT_EQ(RunTool("only-one.md").status, 2);
}

} // namespace
