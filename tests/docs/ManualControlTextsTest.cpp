// The manual quotes the dialogs' texts as the dialogs show them: every caption, label,
// button, group and check box of the three templates stands in the printed manual in
// double quotes, without its mnemonic ampersand.

#include "ui/DialogTemplates.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string PrintedText() {
    std::string out;
    const std::string command =
        std::string("pdftotext '") + LUMIFROST_BIN_DIR + "/lumifrost-player.pdf' - 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        out.append(buffer.data(), n);
    }
    pclose(pipe);
    // One space between words, and the ligatures spelt out.
    std::string squeezed;
    std::istringstream words(out);
    std::string w;
    while (words >> w) {
        squeezed += squeezed.empty() ? w : " " + w;
    }
    static const std::pair<std::string, std::string> kLigatures[] = {
        {"\xEF\xAC\x80", "ff"},  {"\xEF\xAC\x81", "fi"},  {"\xEF\xAC\x82", "fl"},
        {"\xEF\xAC\x83", "ffi"}, {"\xEF\xAC\x84", "ffl"},
    };
    for (const auto& [from, to] : kLigatures) {
        for (size_t at = squeezed.find(from); at != std::string::npos;
             at = squeezed.find(from, at + to.size())) {
            squeezed.replace(at, from.size(), to);
        }
    }
    return squeezed;
}

std::string Shown(const char16_t* text) {
    std::string out;
    for (const char16_t* p = text; *p != 0; ++p) {
        if (*p != u'&') {
            out += static_cast<char>(*p);
        }
    }
    return out;
}

TEST(ManualControlTexts, EveryDialogTextIsQuotedAsShown) {
    const std::string manual = PrintedText();
    ASSERT_FALSE(manual.empty()) << "pdftotext (poppler-utils) or the manual is missing";
    // The colour buttons draw themselves; their window texts are never seen.
    const std::set<WORD> colourButtons = {151, 153, 154, 156, 160, 161, 162, 164, 5117, 5118};
    for (const CDialogTemplate* t : {&kTracksTemplate, &kSettingsTemplate, &kTrackTemplate}) {
        std::set<std::string> texts = {Shown(t->caption)};
        for (int i = 0; i < t->itemCount; ++i) {
            const CDialogItem& item = t->items[i];
            if (item.text != nullptr && item.text[0] != 0 && colourButtons.count(item.id) == 0) {
                texts.insert(Shown(item.text));
            }
        }
        for (const std::string& text : texts) {
            EXPECT_NE(manual.find("\"" + text + "\""), std::string::npos)
                << "template " << t->id << ": \"" << text << "\" is not quoted in the manual";
        }
    }
}

} // namespace
