/*
 * Checks the generated head block: the style sheet and script links take their folder from the
 * publish rule for their own file type, and the settings varied here leave the block unchanged.
 */
#include "KyvaneExtension.h"

#include <gtest/gtest.h>

#include <string>

TEST(HeadHtml, WebFileLinksFollowTheirOwnRules) {
    // Extensions match in any case and folder names are lower-cased, while a backslash inside a
    // folder is kept. The mp3 rule touches neither link.
    struct Case {
        std::vector<const char16_t*> rules;
        const char* css;
        const char* js;
    } cases[] = {
        {{},
         "<link rel=\"stylesheet\" href=\"lumifrost-player.css\">",
         "<script type=\"text/javascript\" src=\"lumifrost-player.min.js\"></script>"},
        {{u"css|styles"},
         "<link rel=\"stylesheet\" href=\"styles/lumifrost-player.css\">",
         "<script type=\"text/javascript\" src=\"lumifrost-player.min.js\"></script>"},
        {{u"CSS|Styles", u"js|Scripts\\Lib", u"mp3|media"},
         "<link rel=\"stylesheet\" href=\"styles/lumifrost-player.css\">",
         "<script type=\"text/javascript\" src=\"scripts\\lib/lumifrost-player.min.js\"></script>"},
    };
    for (const auto& c : cases) {
        CKyvaneExtension o;
        for (const char16_t* rule : c.rules) {
            o.publishFolders.Add(rule);
        }
        std::string head = o.GetHeaderHtml().ToUtf8();
        // The line breaks on both sides make this a match of one whole line, so stray text around
        // the link would fail.
        EXPECT_NE(head.find(std::string("\r\n") + c.css + "\r\n"), std::string::npos) << c.css;
        EXPECT_NE(head.find(std::string("\r\n") + c.js + "\r\n"), std::string::npos) << c.js;
    }
}

TEST(HeadHtml, SameForEverySetting) {
    CKyvaneExtension a;
    CKyvaneExtension b;
    b.fontName = u"Other";
    b.layout = 1;
    b.tracks.RemoveAll();
    for (int& flag : b.visible) {
        flag = 0;
    }
    EXPECT_EQ(a.GetHeaderHtml(), b.GetHeaderHtml());
}
