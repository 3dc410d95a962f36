// `lumifrost icons`: the real binary loading the real module.

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace {

// The status stays -1 when the pipe can't be opened, a value that none of the expected exit codes
// has.
struct CRun {
    int status = -1;
    std::string out;
};

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

CRun Lumifrost(const std::vector<std::string>& args) {
    std::string command = Quote(std::string(LUMIFROST_BIN_DIR) + "/lumifrost");
    for (const std::string& a : args) {
        command += " " + Quote(a);
    }
    // Messages on stderr are dropped, so these tests compare only stdout and the exit status.
    command += " 2>/dev/null";
    CRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    std::array<char, 4096> buffer;
    size_t got = 0;
    // Reads to the end before pclose, as a child with much output would otherwise block on a full
    // pipe or lose its reader.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.out.append(buffer.data(), got);
    }
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// Counts line ends, so a last line without one isn't counted.
size_t Lines(const std::string& s) {
    return static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
}

} // namespace

TEST(IconsCommand, MapGlyphFamilyFile) {
    CTestFolder library;
    // The map file goes from code to name, while the command prints name|code.
    library.Write("Linea Arrows/arrows.json",
                  "{\"icons\": {\"e900\": {\"name\": \"home\"}, \"e901\": {\"name\": \"user\"}}}");
    // A single byte will do as a font here, since the cases below only expect the path of the
    // file.
    library.Write("Linea Arrows/arrows.ttf", "x");
    library.Write("FA/fontawesome-webfont.ttf", "x");
    const std::string lib = library.Path().string();

    const CRun fa = Lumifrost({"icons", "map", "Font Awesome"});
    EXPECT_EQ(fa.status, 0);
    EXPECT_EQ(Lines(fa.out), 636u);
    EXPECT_EQ(fa.out.substr(0, 11), "500px|f26e\n");

    EXPECT_EQ(Lumifrost({"icons", "map", "Linea Arrows", "--library", lib}).out, "home|e900\nuser|e901\n");
    EXPECT_EQ(Lines(Lumifrost({"icons", "map", "Linea Arrows"}).out), 94u); // no library: the fallback

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // Status 0 is an answer, 1 means nothing was found and 2 is a wrong command line. GLASS finds
    // the icon although the table lookup itself is case-sensitive, and a family without a map
    // gives the name back in lower case. The bytes EF 80 80 are U+F000 in UTF-8.
    const Case cases[] = {
        {{"icons", "glyph", "Font Awesome", "GLASS"}, 0, "\xEF\x80\x80\n"},
        {{"icons", "glyph", "Font Awesome", "GLASS", "--code"}, 0, "U+F000\n"},
        {{"icons", "glyph", "Linea Arrows", "user", "--code", "--library", lib}, 0, "U+E901\n"},
        {{"icons", "glyph", "No Map", "A"}, 0, "a\n"},
        {{"icons", "glyph", "Font Awesome", "no-such-icon"}, 1, ""},
        {{"icons", "family", "Linea Music"}, 0, "linea-music-10\n"},
        {{"icons", "family", "Unknown"}, 0, "Unknown\n"},
        {{"icons", "file", "Linea Arrows", "--library", lib}, 0, lib + "/Linea Arrows/arrows.ttf\n"},
        {{"icons", "file", "Font Awesome", "--fontawesome", lib + "/FA"},
         0,
         lib + "/FA/fontawesome-webfont.ttf\n"},
        {{"icons", "file", "Font Awesome", "--fontawesome", "/no-such-fonts"}, 1, ""}, // nothing found at all
        {{"icons", "file", "Missing", "--library", lib}, 1, ""},
        {{"icons", "glyph", "Font Awesome"}, 2, ""},
        {{"icons", "nonsense"}, 2, ""},
        {{"icons", "map", "X", "--library"}, 2, ""},
    };
    for (const Case& c : cases) {
        const CRun run = Lumifrost(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[1] << " " << c.args.back();
        EXPECT_EQ(run.out, c.out) << c.args[1] << " " << c.args.back();
    }

    // Every registered subcommand is listed, each with its synopsis.
    const CRun help = Lumifrost({"icons", "help"});
    EXPECT_EQ(help.status, 0);
    // The line end in each synopsis makes the match reach the end of the line, so further options
    // printed there would fail it.
    for (const char* synopsis : {"icons map FONT\n", "icons glyph FONT NAME [--code]\n",
                                 "icons family FONT\n", "icons file FONT\n", "icons check-map FILE\n"}) {
        EXPECT_NE(help.out.find(synopsis), std::string::npos) << synopsis;
    }
    EXPECT_EQ(Lumifrost({"icons"}).status, 2);
}

TEST(IconsCommand, CheckMap) {
    CTestFolder folder;
    struct Case {
        std::string json;
        int status;
        std::string out;
    };
    // The first output line is the result code, or a message when a member has no value; in that
    // case the part read so far is still printed. An array has no line of its own: [1, 2] under
    // "a" becomes two lines named a. The second input leaves two braces open and gives -3, and a
    // leading byte order mark gives -2.
    const Case cases[] = {
        {"{\"icons\": {\"e900\": {\"name\": \"home\"}}, \"a\": [1, 2]}", 0,
         "0\nJSON=\n  icons=\n    e900=\n      name=home\n  a=1\n  a=2\n"},
        {"{\"icons\": {\"e900\": {\"name\": \"home\"}", 1, "-3\n"},
        {"\xEF\xBB\xBF{}", 1, "-2\n"},
        {"{\"a\": 1, \"b\"}", 1,
         "invalid argument: a member has no value; the tree read so far follows\nJSON=\n  a=1\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Numbered names give each case a file of its own.
        const auto file = folder.Write("map" + std::to_string(n++) + ".json", c.json);
        const CRun run = Lumifrost({"icons", "check-map", file.string()});
        EXPECT_EQ(run.status, c.status) << c.json;
        EXPECT_EQ(run.out, c.out) << c.json;
    }
    const CRun missing = Lumifrost({"icons", "check-map", (folder.Path() / "missing.json").string()});
    EXPECT_EQ(missing.status, 1);
    // The same code as for the byte order mark above.
    EXPECT_EQ(missing.out, "-2\n");
}

TEST(IconsCommand, CheckMapOfDeepNesting) {
    CTestFolder folder;
    // Deep enough that code recursing once per level would be likely to run out of stack.
    const size_t depth = 200'000;
    const auto file = folder.Write("deep.json", std::string(depth, '[') + std::string(depth, ']'));
    const CRun run = Lumifrost({"icons", "check-map", file.string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, 8), "0\nJSON=\n");
    EXPECT_EQ(Lines(run.out), depth + 1); // the code, the root and one line per inner array
    // Deep levels carry their depth instead of ever more indentation.
    EXPECT_LT(run.out.size(), depth * 100);
    // Indentation grows by two spaces a level up to level 32, which gives 64. Level 33 keeps the
    // 64 and states its depth.
    EXPECT_NE(run.out.find("\n" + std::string(64, ' ') + "unknown=\n"), std::string::npos);
    EXPECT_NE(run.out.find("\n" + std::string(64, ' ') + "(depth 33) unknown=\n"), std::string::npos);
}
