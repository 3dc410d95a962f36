// The project commands of `lumifrost`, run as a program: new, get, set, the generated texts,
// record and import.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Splits the text at each '\n' and compares the prefix only at line starts, so a match in the
// middle of a line does not count. For "track=a\ntrack=b\n" and the prefix "track=", the starts
// are 0 and 8; the next would be 16, which is the size, so the loop ends with 2.
int CountLines(const std::string& text, const std::string& prefix) {
    int count = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // compare stops at the end of the text, so a last line shorter than the prefix is simply
        // unequal and never read past.
        if (text.compare(start, prefix.size(), prefix) == 0) {
            ++count;
        }
        // A last line without '\n' has been counted by now; without this break, npos + 1 would
        // wrap round to 0 and scan the text again.
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return count;
}

// Gives each test a folder of its own holding one project just made by `new`, so the tests can
// change it freely and in any order.
class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        project = folder / "player.lfp";
        CRunResult made = RunLumifrost({"new", project});
        // A fatal failure in SetUp keeps the test body from running, so no test works on a project
        // that was not made.
        ASSERT_EQ(made.status, 0) << made.err;
        ASSERT_TRUE(made.out.empty());
    }

    // Returns the printed value with its line end, which callers compare too. The status check is
    // an EXPECT because gtest's ASSERT macros return without a value and so cannot be used in a
    // function that returns a string.
    std::string Get(const std::string& name, std::vector<std::string> more = {}) {
        std::vector<std::string> args{"get", project, name};
        args.insert(args.end(), more.begin(), more.end());
        CRunResult r = RunLumifrost(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    CScratchFolder folder;
    std::string project;
};

TEST(Dispatcher, HelpVersionAndUsage) {
    CRunResult help = RunLumifrost({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command :
         {"new PROJECT", "get PROJECT", "set PROJECT", "html PROJECT", "head PROJECT", "css PROJECT",
          "breakpoint-css PROJECT INDEX", "record PROJECT", "import PROJECT RECORD"}) {
        EXPECT_TRUE(Contains(help.out, command)) << command;
    }
    CRunResult version = RunLumifrost({"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 can only match at the very start, so this means "begins with"; the
    // tests below use the same form.
    EXPECT_EQ(version.out.rfind("lumifrost ", 0), 0u);

    CRunResult commandHelp = RunLumifrost({"set", "--help"});
    EXPECT_EQ(commandHelp.status, 0);
    EXPECT_EQ(commandHelp.out.rfind("usage: lumifrost set PROJECT NAME=VALUE...", 0), 0u) << commandHelp.out;

    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Wrong command lines end with status 2, while a well-formed command that fails ends with
    // status 1. No project is made for these rows, so the complaint has to come from the arguments
    // themselves.
    const Case usage[] = {
        {{}, "usage: lumifrost"},
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{"get"}, "usage: lumifrost get"},
        {{"new", "a", "b"}, "unexpected argument \"b\""},
        {{"html", "p", "--colour"}, "unknown option --colour"},
        {{"html", "p", "--root"}, "option --root needs a value"},
        {{"set", "p"}, "missing arguments"},
        {{"set", "p", "fontSize"}, "expected NAME=VALUE"},
        {{"breakpoint-css", "p", "two"}, "INDEX must be a decimal integer"},
        {{"--module"}, "--module needs a value"},
    };
    for (const Case& c : usage) {
        CRunResult r = RunLumifrost(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
    }
}

// A player module that cannot be loaded must stop `new` before it leaves a project file behind.
// The second half runs the same command with the built module and must succeed, which shows that
// the path was the only obstacle.
TEST(Dispatcher, MissingModuleIsAFailureNamingIt) {
    CScratchFolder folder;
    CRunResult r = RunLumifrost({"--module", folder / "nothing.kvx64", "new", folder / "p.lfp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "cannot load the player module " + (folder / "nothing.kvx64"))) << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "p.lfp"));

    std::string module = std::string(LUMIFROST_BIN_DIR) + "/lumifrost-player.kvx64";
    // Here the option follows the command and carries its value after "=", while the run above
    // puts it first with the value as a separate argument. Both forms have to work.
    CRunResult ok = RunLumifrost({"new", folder / "p.lfp", "--module=" + module});
    EXPECT_EQ(ok.status, 0) << ok.err;
}

TEST_F(Commands, NewProjectHoldsTheDefaults) {
    CRunResult all = RunLumifrost({"get", project});
    ASSERT_EQ(all.status, 0) << all.err;
    // The line end is part of most entries so that a longer value cannot pass: "fontSize=10\n" is
    // not found in "fontSize=100\n". The track entry stops after its third "|" and leaves the
    // cover field open.
    for (const char* line :
         {"fontName=Poppins\n", "brandText=Lumifrost Player\n", "fontSize=10\n", "glassColor=#141419\n",
          "textMutedColor=#A1A1AA\n", "accentTertiaryColor=#FF0055\n", "layout=0\n", "visible.0=1\n",
          "visible.15=1\n", "iconFontFamily=Font Awesome\n",
          "track=https://media.lumifrost.app/support/audio/audio-demo-01.mp3|Crystal "
          "Horizons|The Glassworks|"}) {
        EXPECT_TRUE(Contains(all.out, line)) << line;
    }
    EXPECT_EQ(CountLines(all.out, "track="), 5);
    // The flags run from visible.0 to visible.15, which makes 16 lines.
    EXPECT_EQ(CountLines(all.out, "visible."), 16);
    EXPECT_EQ(Get("fontName"), "Poppins\n");
    // Asked for by name, the list comes without the "track=" prefix that the full listing puts
    // before each entry, so the lines are counted by how their URLs begin.
    EXPECT_EQ(CountLines(Get("tracks"), "https://"), 5);

    // An existing project is never overwritten by a plain `new`; the same command succeeds once
    // --force is given.
    CRunResult again = RunLumifrost({"new", project});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(Contains(again.err, project + ": already exists")) << again.err;
    EXPECT_EQ(RunLumifrost({"new", project, "--force"}).status, 0);
}

// Each row writes one value in a run of its own and reads it back in another, so the value has to
// survive in the project file and not just in memory.
TEST_F(Commands, SetWritesEachKindOfValue) {
    struct Case {
        const char* assignment;
        const char* name;
        const char* shown;
    };
    // What is shown is the normal form, not the text as typed: hex digits come back in upper case
    // and "+999" loses its sign. The name ends at the first "=", so "brandText=a=b" stores "a=b",
    // and an empty text prints as a bare line end.
    const Case cases[] = {
        {"glassColor=#a0b1c2", "glassColor", "#A0B1C2\n"},
        {"shadowColor=#000001", "shadowColor", "#000001\n"},
        {"fontSize=12", "fontSize", "12\n"},
        {"coverSize=+999", "coverSize", "999\n"},
        {"layout=1", "layout", "1\n"},
        {"visible.10=0", "visible.10", "0\n"},
        {"brandText=Stüdio ♫ «Nord»", "brandText", "Stüdio ♫ «Nord»\n"},
        {"fontName=", "fontName", "\n"},
        {"brandText=a=b", "brandText", "a=b\n"},
    };
    for (const Case& c : cases) {
        CRunResult r = RunLumifrost({"set", project, c.assignment});
        ASSERT_EQ(r.status, 0) << c.assignment << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(Get(c.name), c.shown) << c.assignment;
    }
}

// Numbers outside the Settings page's ranges are refused unless --force stores them as given.
TEST_F(Commands, SetChecksNumbersAgainstTheirRanges) {
    const std::string before = ReadFile(project);
    // Several values lie one step outside a limit, such as 39 for 40 to 999 or 256 for 0 to 255,
    // so a limit that is off by one shows up. fontSize is checked against a list of sizes instead
    // of a plain range.
    const std::pair<const char*, const char*> refused[] = {
        {"coverSize=5000", "coverSize=5000 refused: the range is 40 to 999"},
        {"coverSize=39", "coverSize=39 refused: the range is 40 to 999"},
        {"borderWidth=21", "borderWidth=21 refused: the range is 0 to 20"},
        {"spacing=-1", "spacing=-1 refused: the range is 0 to 100"},
        {"shadowAlpha=256", "shadowAlpha=256 refused: the range is 0 to 255"},
        {"layout=7", "layout=7 refused: the range is 0 to 1"},
        {"visible.3=2", "visible.3=2 refused: the range is 0 to 1"},
        {"fontSize=17", "fontSize=17 refused: the font sizes are 6, 7, 8,"},
    };
    for (const auto& [assignment, message] : refused) {
        // A good assignment goes ahead of the refused one on purpose: if settings were saved one
        // at a time, brandText would already have changed and the comparison of the file's bytes
        // below would fail.
        CRunResult r = RunLumifrost({"set", project, "brandText=changed", assignment});
        EXPECT_EQ(r.status, 1) << assignment;
        EXPECT_TRUE(Contains(r.err, message)) << r.err;
        // One refusal prints one line, with no usage text after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(ReadFile(project), before) << assignment;
    }
    // Both ends of a range belong to it, as 40 and 999 show for coverSize. With --force a number
    // outside is stored unchanged and not clamped, so 1200 reads back as 1200. The option may
    // stand before or after the assignment.
    const struct {
        std::vector<std::string> args;
        const char* name;
        const char* shown;
    } accepted[] = {
        {{"coverSize=999"}, "coverSize", "999\n"},
        {{"coverSize=40"}, "coverSize", "40\n"},
        {{"borderWidth=20"}, "borderWidth", "20\n"},
        {{"shadowOffsetX=-255"}, "shadowOffsetX", "-255\n"},
        {{"glassOpacity=1000"}, "glassOpacity", "1000\n"},
        {{"--force", "coverSize=1200"}, "coverSize", "1200\n"},
        {{"fontSize=-3", "--force"}, "fontSize", "-3\n"},
        {{"--force", "coverSize=+2147483647"}, "coverSize", "2147483647\n"},
        {{"--force", "visible.3=2"}, "visible.3", "2\n"},
    };
    for (const auto& c : accepted) {
        std::vector<std::string> args{"set", project};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CRunResult r = RunLumifrost(args);
        ASSERT_EQ(r.status, 0) << c.args.back() << r.err;
        EXPECT_EQ(Get(c.name), c.shown) << c.args.back();
    }
}

// `tracks=` replaces the whole list, with one track per line, and `track+=` adds one at the end,
// in the order of the arguments. Entries come back with the fields they were given: "c.wav|C"
// gains no extra bars.
TEST_F(Commands, TracksAreReplacedAppendedAndEmptied) {
    ASSERT_EQ(RunLumifrost({"set", project, "tracks=a.wav|A||\nb.wav|B|Bee|b.png"}).status, 0);
    EXPECT_EQ(Get("tracks"), "a.wav|A||\nb.wav|B|Bee|b.png\n");
    ASSERT_EQ(RunLumifrost({"set", project, "track+=c.wav|C", "track+=d.wav"}).status, 0);
    EXPECT_EQ(Get("tracks"), "a.wav|A||\nb.wav|B|Bee|b.png\nc.wav|C\nd.wav\n");
    ASSERT_EQ(RunLumifrost({"set", project, "tracks="}).status, 0);
    // An empty list prints nothing at all, unlike an empty text setting, which prints its line
    // end.
    EXPECT_EQ(Get("tracks"), "");
    CRunResult all = RunLumifrost({"get", project});
    EXPECT_EQ(CountLines(all.out, "track="), 0);
}

TEST_F(Commands, RefusalsNameTheProblemAndLeaveTheFileAlone) {
    const std::string before = ReadFile(project);
    struct Case {
        std::vector<std::string> assignments;
        const char* message;
    };
    // Names must match exactly: "Fontsize" differs in case, visible.16 is one past the last flag
    // and visible.01 has a leading zero. Numbers must fill the whole value and fit 32 bits, so
    // "12px", " 1" and 2147483648 (one more than the largest) are bad values even before a range
    // is looked at.
    const Case cases[] = {
        {{"colour=#FFFFFF"}, "unknown setting \"colour\""},
        {{"fontSize=12", "Fontsize=12"}, "unknown setting \"Fontsize\""},
        {{"visible.16=1"}, "unknown setting \"visible.16\""},
        {{"visible.01=1"}, "unknown setting \"visible.01\""},
        {{"glassColor=red"}, "bad value \"red\" for glassColor"},
        {{"glassColor=#12345"}, "bad value \"#12345\" for glassColor"},
        {{"glassColor=#1234567"}, "bad value \"#1234567\" for glassColor"},
        {{"glassColor=#GG0000"}, "bad value \"#GG0000\" for glassColor"},
        {{"glassColor=112233"}, "bad value \"112233\" for glassColor"},
        {{"fontSize=12px"}, "bad value \"12px\" for fontSize"},
        {{"fontSize="}, "bad value \"\" for fontSize"},
        {{"fontSize=2147483648"}, "bad value \"2147483648\" for fontSize"},
        {{"layout= 1"}, "bad value \" 1\" for layout"},
        {{"visible.3=yes"}, "bad value \"yes\" for visible.3"},
        {{"brandText=\xff\xfe"}, "for brandText: not valid UTF-8"},
        {{"track+=a\nb"}, "cannot hold a line break"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"set", project};
        args.insert(args.end(), c.assignments.begin(), c.assignments.end());
        CRunResult r = RunLumifrost(args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
        // In the second row fontSize=12 is valid and comes before the unknown name, so equal bytes
        // here also show that a partly good command saves nothing.
        EXPECT_EQ(ReadFile(project), before) << c.message;
    }
    CRunResult unknown = RunLumifrost({"get", project, "colour"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(Contains(unknown.err, "unknown setting \"colour\""));
    // Nothing was left behind by the saves that did happen.
    ASSERT_EQ(RunLumifrost({"set", project, "fontSize=11"}).status, 0);
    // The folder may hold only player.lfp after a successful save; any helper file a save makes
    // beside the project has to be gone when the command ends.
    int files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(Commands, GeneratedTextsFollowTheSettings) {
    CRunResult html = RunLumifrost({"html", project});
    ASSERT_EQ(html.status, 0) << html.err;
    // The generated texts use "\r\n" line ends and keep $ID$ as a literal placeholder.
    EXPECT_EQ(html.out.rfind("<div id=\"$ID$\" class=\"lumifrost-player\">\r\n", 0), 0u);
    EXPECT_TRUE(Contains(html.out, "glass-shuffle"));
    EXPECT_TRUE(Contains(html.out, "Crystal Horizons"));

    // Hiding element 10 is what removes "glass-shuffle" from the markup below. The added track has
    // a Windows path and an upper-case extension to exercise the folder rule.
    ASSERT_EQ(RunLumifrost({"set", project, "visible.10=0", "track+=C:\\Music\\Song.MP3|Ünder|Me|",
                            "accentPrimaryColor=#A0B1C2"})
                  .status,
              0);
    CRunResult changed = RunLumifrost({"html", project, "--folder-rule", "mp3|Audio", "--shared", "site/"});
    ASSERT_EQ(changed.status, 0);
    EXPECT_FALSE(Contains(changed.out, "glass-shuffle"));
    // The rule "mp3|Audio" applies to ".MP3" as well, so case is ignored when matching. The folder
    // is written in lower case, the file name keeps its own case, and the --shared prefix comes
    // first: "site/" + "audio/" + "Song.MP3".
    EXPECT_TRUE(Contains(changed.out, "data-url=\"site/audio/Song.MP3\"")) << changed.out;
    EXPECT_TRUE(Contains(changed.out, "Ünder"));
    CRunResult css = RunLumifrost({"css", project});
    EXPECT_TRUE(Contains(css.out, "--accent-primary: #A0B1C2;\r\n")) << css.out;
    EXPECT_TRUE(Contains(css.out, "#kv_$ID$"));

    // --folder-rule may be repeated, one rule for each extension. "Scripts" comes out as
    // "scripts/", the same lower-casing as for media.
    CRunResult head =
        RunLumifrost({"head", project, "--folder-rule", "css|styles", "--folder-rule", "js|Scripts"});
    ASSERT_EQ(head.status, 0);
    EXPECT_EQ(CountLines(head.out, "<"), 8); // twelve lines, four of them script text
    EXPECT_TRUE(Contains(head.out, "<link rel=\"stylesheet\" href=\"styles/lumifrost-player.css\">\r\n"));
    EXPECT_TRUE(Contains(head.out, "src=\"scripts/lumifrost-player.min.js\""));
    EXPECT_TRUE(Contains(head.out, "   var $ID$ = new LumifrostPlayer('#$ID$');\r\n"));
    // "</script>" is 9 characters and "\r\n" 2, so the last 11 show that nothing follows the
    // closing tag.
    EXPECT_EQ(head.out.substr(head.out.size() - 11), "</script>\r\n");
}

TEST_F(Commands, BreakpointValuesAreFiledAndReadPerBreakpoint) {
    // Values set with --breakpoint belong to that breakpoint alone, so the plain fontSize below is
    // still the default 10.
    ASSERT_EQ(RunLumifrost({"set", project, "--breakpoint", "2", "fontSize=20", "coverSize=111"}).status, 0);
    EXPECT_EQ(Get("fontSize"), "10\n");
    EXPECT_EQ(Get("fontSize", {"--breakpoint", "2"}), "20\n");
    EXPECT_EQ(Get("coverSize", {"--breakpoint=2"}), "111\n");
    // A breakpoint never filed starts from the current values.
    EXPECT_EQ(Get("coverSize", {"--breakpoint", "7"}), "280\n");

    CRunResult two = RunLumifrost({"breakpoint-css", project, "2"});
    ASSERT_EQ(two.status, 0);
    EXPECT_TRUE(Contains(two.out, "   width: 111px;\r\n")) << two.out;
    // Breakpoint 5 was never filed, so its CSS falls back to the current coverSize of 280, just as
    // `get` does for breakpoint 7.
    CRunResult none = RunLumifrost({"breakpoint-css", project, "5"});
    EXPECT_TRUE(Contains(none.out, "   width: 280px;\r\n"));
    CRunResult css = RunLumifrost({"css", project, "--breakpoint", "2"});
    EXPECT_TRUE(Contains(css.out, "111px"));
}

// A record taken from one project and imported into a new one must yield the same bytes when taken
// again. Comparing `get` output as well covers the settings as a user reads them.
TEST_F(Commands, ImportOfARecordGivesTheSameRecord) {
    ASSERT_EQ(RunLumifrost({"set", project, "brandText=Round trip", "glassColor=#010203", "--breakpoint", "1",
                            "padding=5"})
                  .status,
              0);
    CRunResult record = RunLumifrost({"record", project});
    ASSERT_EQ(record.status, 0) << record.err;
    // Without this, two empty outputs would compare equal and the round trip would prove nothing;
    // the cut-off records below also need something to cut.
    ASSERT_GT(record.out.size(), 100u);
    WriteFile(folder / "record.bin", record.out);

    std::string copy = folder / "copy.lfp";
    CRunResult imported = RunLumifrost({"import", copy, folder / "record.bin"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(RunLumifrost({"record", copy}).out, record.out);
    EXPECT_EQ(RunLumifrost({"get", copy}).out, RunLumifrost({"get", project}).out);

    // "-" makes `import` read the record from standard input, which RunLumifrost fills from its
    // second argument.
    CRunResult fromInput = RunLumifrost({"import", folder / "stdin.lfp", "-"}, record.out);
    ASSERT_EQ(fromInput.status, 0) << fromInput.err;
    EXPECT_EQ(RunLumifrost({"record", folder / "stdin.lfp"}).out, record.out);

    struct Case {
        std::string bytes;
        const char* message;
    };
    // Too short and too long are both errors. The three added bytes "xyz" must be counted in the
    // message, so a reader that stops at the record's end and ignores the rest would fail.
    const Case bad[] = {
        {record.out.substr(0, record.out.size() / 2), "corrupted player record (it ends too early)"},
        {record.out.substr(0, 3), "corrupted player record"},
        {"", "corrupted player record"},
        {record.out + "xyz", "corrupted player record (3 bytes after its end)"},
    };
    for (const Case& c : bad) {
        WriteFile(folder / "bad.bin", c.bytes);
        CRunResult r = RunLumifrost({"import", folder / "bad.lfp", folder / "bad.bin"});
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_TRUE(Contains(r.err, (folder / "bad.bin") + ": " + c.message)) << r.err;
        // All rows share the same target, and it must still not exist after each of them: a record
        // is checked in full before any project is written.
        EXPECT_FALSE(std::filesystem::exists(folder / "bad.lfp"));
    }
    CRunResult missing = RunLumifrost({"import", folder / "bad.lfp", folder / "none.bin"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(Contains(missing.err, "none.bin: no such file"));
}

TEST_F(Commands, DamagedProjectFilesGiveOneLineNamingTheFile) {
    const std::string good = ReadFile(project);
    std::string flipped = good;
    // Flipping a single bit always changes the byte, and the length stays the same, so only the
    // checksum can tell that something is wrong.
    flipped[200] = static_cast<char>(flipped[200] ^ 0x20);
    std::string newer = good;
    // The byte at offset 8 holds the format version. The error must name version 2 and not a
    // checksum mismatch, so the version has to be judged first.
    newer[8] = 2;
    struct Case {
        std::string name;
        std::string bytes;
        const char* message;
    };
    // An empty file is no project at all, but the first 5 bytes of a real one already count as a
    // truncated project. Every cut, even one of just the last 2 bytes, has to be told apart from a
    // checksum mismatch.
    const Case cases[] = {
        {"text.lfp", "fontName=Poppins\n", "not a Lumifrost project file"},
        {"empty.lfp", "", "not a Lumifrost project file"},
        {"short.lfp", good.substr(0, 5), "truncated project file"},
        {"header.lfp", good.substr(0, 39), "truncated project file"},
        {"half.lfp", good.substr(0, good.size() / 2), "truncated project file"},
        {"nochecksum.lfp", good.substr(0, good.size() - 2), "truncated project file"},
        {"longer.lfp", good + "x", "corrupted project file (1 unexpected bytes after the record)"},
        {"flipped.lfp", flipped, "corrupted project file (checksum mismatch)"},
        {"newer.lfp", newer, "project format version 2 is not supported"},
    };
    for (const Case& c : cases) {
        std::string path = folder / c.name;
        WriteFile(path, c.bytes);
        // Three commands that only read must report the same damage in the same words, with
        // nothing on standard output that a script could take for a result.
        for (const char* command : {"get", "html", "record"}) {
            CRunResult r = RunLumifrost({command, path});
            EXPECT_EQ(r.status, 1) << c.name;
            EXPECT_EQ(r.err.rfind("lumifrost: " + path + ": " + c.message, 0), 0u) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_TRUE(r.out.empty());
        }
        CRunResult set = RunLumifrost({"set", path, "fontSize=3"});
        EXPECT_EQ(set.status, 1);
        // A damaged file is left byte for byte as it was, so a failed `set` cannot destroy what
        // might still be recovered.
        EXPECT_EQ(ReadFile(path), c.bytes);
    }
    CRunResult missing = RunLumifrost({"get", folder / "absent.lfp"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "lumifrost: " + (folder / "absent.lfp") + ": no such file\n");
    CRunResult isFolder = RunLumifrost({"get", folder.Path()});
    EXPECT_EQ(isFolder.status, 1);
    EXPECT_TRUE(Contains(isFolder.err, "is a folder"));
}

} // namespace
