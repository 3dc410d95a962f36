// Where a track's file is published and the address the page uses: one answer for both.
#include "web/MediaPlace.h"
#include "web/Escape.h"

#include <gtest/gtest.h>

TEST(MediaPlace, LocalFilesGoBelowTheirRuleAndTheSharedPrefix) {
    CStringArray rules;
    rules.Add(u"MP3|Audio");
    rules.Add(u"jpg|img");
    rules.Add(u"mp3|media"); // the last rule for an extension wins
    const CString root(u"/site/");
    const struct {
        const char16_t* shared;
        const char16_t* path;
        const char16_t* fileName;
        const char16_t* subFolder;
        const char16_t* address;
    } cases[] = {
        {u"", u"C:\\Music\\Song.MP3", u"Song.MP3", u"media", u"media/Song.MP3"},
        {u"/shared/", u"/home/me/cover.jpg", u"cover.jpg", u"img", u"/shared/img/cover.jpg"},
        {u"", u"notes.txt", u"notes.txt", u"", u"notes.txt"},
        {u"", u"a/b#1?%.ogg", u"b#1?%.ogg", u"", u"b%231%3F%25.ogg"},
        {u"/x/", u"HTTPS://host/a.mp3", u"", u"", u"HTTPS://host/a.mp3"},
        {u"/x/", u"stream http://host/a.mp3", u"", u"", u"stream http://host/a.mp3"},
    };
    for (const auto& c : cases) {
        const CString shared(c.shared);
        const CMediaPlace place = PlaceOfMedia({rules, root, shared}, c.path);
        // The path is streamed into each message, since the assertion's line number is the same
        // for every case.
        EXPECT_EQ(place.fileName, CString(c.fileName)) << CString(c.path).ToUtf8();
        EXPECT_EQ(place.subFolder, CString(c.subFolder)) << CString(c.path).ToUtf8();
        EXPECT_EQ(place.address, CString(c.address)) << CString(c.path).ToUtf8();
    }
    // The rules themselves are read, not changed.
    EXPECT_EQ(rules[0], CString(u"MP3|Audio"));
}

// The extension is looked for only after the last separator, so the dot in "dir.css\noext" does
// not count and no rule applies. A name ending in a dot has an empty extension, which is not the
// same as none: it matches the rule with nothing before its bar.
TEST(MediaPlace, SubFolderNeedsAnExtension) {
    CStringArray rules;
    rules.Add(u"|empty");
    rules.Add(u"css|styles");
    EXPECT_EQ(PublishSubFolder(rules, u"x.css"), CString(u"styles"));
    EXPECT_EQ(PublishSubFolder(rules, u"dir.css\\noext"), CString());
    EXPECT_EQ(PublishSubFolder(rules, u"trailing."), CString(u"empty"));
    EXPECT_EQ(PublishSubFolder(CStringArray(), u"x.css"), CString());
}

// A reserved name gets "-1" before its last dot, or at its end when it has no dot: "fonts" becomes
// "fonts-1". The whole name is compared without regard to case, so Index.HTML is changed but
// index.html.mp3 and "my fonts" are not.
TEST(MediaPlace, NamesThePageAndItsOwnFilesUseGetADistinctName) {
    CStringArray rules;
    rules.Add(u"css|styles");
    rules.Add(u"woff2|fonts");
    const CString root(u"/site/");
    const CString shared;
    const struct {
        const char16_t* path;
        const char16_t* fileName;
        const char16_t* address;
    } cases[] = {
        {u"C:\\a\\Index.HTML", u"Index-1.HTML", u"Index-1.HTML"},
        {u"/a/fonts", u"fonts-1", u"fonts-1"},
        {u"/a/lumifrost-player.min.js", u"lumifrost-player.min-1.js", u"lumifrost-player.min-1.js"},
        {u"/a/Lumifrost-Player-Durations.min.js", u"Lumifrost-Player-Durations.min-1.js",
         u"Lumifrost-Player-Durations.min-1.js"},
        {u"/a/lumifrost-player-waveform.min.js", u"lumifrost-player-waveform.min-1.js",
         u"lumifrost-player-waveform.min-1.js"},
        {u"/a/lumifrost-player-session.min.js", u"lumifrost-player-session.min-1.js",
         u"lumifrost-player-session.min-1.js"},
        {u"/a/lumifrost-player-states.min.js", u"lumifrost-player-states.min-1.js",
         u"lumifrost-player-states.min-1.js"},
        {u"/a/lumifrost-player-link.min.js", u"lumifrost-player-link.min-1.js",
         u"lumifrost-player-link.min-1.js"},
        // The stylesheet goes below its rule; so does a cover of its name, and meets it there.
        {u"/a/lumifrost-player.css", u"lumifrost-player-1.css", u"styles/lumifrost-player-1.css"},
        {u"/a/poppins-latin-700-normal.woff2", u"poppins-latin-700-normal-1.woff2",
         u"fonts/poppins-latin-700-normal-1.woff2"},
        {u"/a/index.html.mp3", u"index.html.mp3", u"index.html.mp3"},
        {u"/a/my fonts", u"my fonts", u"my fonts"},
    };
    for (const auto& c : cases) {
        const CMediaPlace place = PlaceOfMedia({rules, root, shared}, c.path);
        EXPECT_EQ(place.fileName, CString(c.fileName)) << CString(c.path).ToUtf8();
        EXPECT_EQ(place.address, CString(c.address)) << CString(c.path).ToUtf8();
    }
    // Leading, doubled and trailing separators and "." segments vanish, and backslashes become
    // slashes.
    EXPECT_EQ(SubFolderPath(u"\\a/./b\\\\c/"), "a/b/c");
}

// The prefix and a folder rule hold quotes, ampersands and angle brackets, so that escaping is
// tested in every part of the address and not just in the name.
TEST(MediaPlace, PlacerWritesTheEscapedAddressThatPlaceOfMediaGives) {
    CStringArray rules;
    rules.Add(u"mp3|Media & <Audio>");
    rules.Add(u"css|web");
    rules.Add(u"woff2|fonts");
    const CString root(u"/site/");
    const CString shared(u"../\"q\"&/");
    const CPublishSetup setup{rules, root, shared};
    const CMediaPlacer placer(setup);
    const char16_t* paths[] = {
        u"C:\\a\\Index.HTML",
        u"/a/lumifrost-player.css",
        u"/a/x/poppins-latin-400-normal.woff2",
        u"/a/b#1?%&<>\".mp3",
        u"HTTP://h/a.mp3?x=1&y=\"2\"",
        u"",
        u".",
        u"..",
        u"a\\fonts",
        u"noext",
    };
    for (const char16_t* path : paths) {
        // A new string for each path, because the call appends to what is there.
        std::u16string written;
        placer.AppendAddressAttribute(written, path);
        EXPECT_EQ(CString(written), EscapeHtmlAttribute(PlaceOfMedia(setup, path).address))
            << CString(path).ToUtf8();
    }
}

// The name after the last separator, wherever in a short or long path that separator is.
TEST(MediaPlace, FileNameIsAfterTheLastSeparatorAnywhere) {
    for (size_t length = 0; length <= 40; ++length) {
        // When at equals length no separator is written, which covers a path that is all name.
        for (size_t at = 0; at <= length; ++at) {
            for (const char16_t separator : {u'\\', u'/'}) {
                std::u16string path(length, u'a');
                for (size_t i = 0; i < length; ++i) {
                    // Cycling letters make a name cut at a wrong position differ from the right
                    // one.
                    path[i] = static_cast<char16_t>(u'a' + i % 26);
                }
                if (at < length) {
                    path[at] = separator;
                    // From 3 on, at / 3 lies between 1 and at - 1, so the earlier separator cannot
                    // overwrite the later one; for at = 39 it is 13.
                    if (at >= 3) {
                        path[at / 3] = separator == u'/' ? u'\\' : u'/'; // an earlier one of the other kind
                    }
                }
                const size_t last = path.find_last_of(u"\\/");
                // A separator in the last position gives substr(size), which is valid and empty.
                const std::u16string name = last == std::u16string::npos ? path : path.substr(last + 1);
                EXPECT_EQ(FileNameOfPath(CString(path)), CString(name)) << CString(path).ToUtf8();
            }
        }
    }
}
