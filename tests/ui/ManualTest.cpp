// The manual is built beside the module, where the help rule finds it.

#include "ui/HelpPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// Passes the path of the module in the build's binary directory through HelpFilePath and requires
// the file it names to exist there, to begin with the PDF signature and to be larger than 10000
// bytes.
TEST(ManualTest, PdfLiesWhereHelpLooksForIt) {
    const std::filesystem::path module = std::filesystem::path(LUMIFROST_BIN_DIR) / "lumifrost-player.kvx64";
    const CString manual = HelpFilePath(CString::FromUtf8(module.string()));
    const std::filesystem::path pdf(manual.ToUtf8());
    EXPECT_EQ(pdf.filename(), "lumifrost-player.pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    std::ifstream in(pdf, std::ios::binary);
    char head[5] = {};
    in.read(head, 5);
    EXPECT_EQ(std::string(head, 5), "%PDF-");
    EXPECT_GT(std::filesystem::file_size(pdf), 10000u) << "a manual of several pages";
}
