// `lumifrost icons svg`: the real binary loading the real module.

#include "GlyphTestFonts.h"
#include "KyvaneExtension.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace glyphtest;
namespace fs = std::filesystem;

// Passed to posix_spawn so that the child gets the environment of the test process.
extern char** environ;

namespace {

// Keeps stderr apart from stdout, because the failure cases need a message on one and nothing on
// the other. The status stays -1 if a pipe or the spawn fails, or if the child doesn't exit
// normally.
struct CRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs lumifrost with the arguments, without a shell.
CRun Lumifrost(std::vector<std::string> args) {
    // The program path must go in before the pointers are taken: argv points into the strings of
    // args, and an insertion would move them.
    args.insert(args.begin(), std::string(LUMIFROST_BIN_DIR) + "/lumifrost");
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    int out[2], err[2];
    CRun run;
    if (pipe(out) != 0 || pipe(err) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the write ends become stdout and stderr, and the read ends, which only the
    // parent uses, are closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its own write ends. While one is open, the pipe never reports its end
    // and the loop below would only stop at the timeout.
    close(out[1]);
    close(err[1]);
    // Both pipes are watched together. Draining one first could leave the child blocked on the
    // other once that is full, with neither side moving on.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = spawned == 0 ? 2 : 0;
    // The limit of 30 seconds applies to each wait, not to the whole run. After a failed spawn the
    // loop is skipped.
    while (open > 0 && poll(fds, 2, 30000) > 0) {
        for (int i = 0; i < 2; ++i) {
            // A closed pipe may report POLLHUP without POLLIN; the read then returns 0 and retires
            // the entry.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP))) {
                char buffer[4096];
                ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
                if (got > 0) {
                    sinks[i]->append(buffer, static_cast<size_t>(got));
                } else {
                    // poll ignores entries with a negative descriptor. The real one is still in
                    // out or err, to be closed after the loop.
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
    }
    close(out[0]);
    close(err[0]);
    int raw = 0;
    if (spawned == 0 && waitpid(pid, &raw, 0) == pid && WIFEXITED(raw)) {
        run.status = WEXITSTATUS(raw);
    }
    return run;
}

// Builds one font library for the whole suite, which the tests only read, and removes it at the
// end. The random suffix keeps parallel runs out of each other's folder.
class IconsSvgCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::random_device seed;
        library = fs::temp_directory_path() / ("lumifrost-icons-svg-" + std::to_string(seed()));
        fs::create_directories(library / "Test Icons");
        fs::copy_file(TestIconsFont(), library / "Test Icons" / "TestIcons.ttf");
        // The temporary stream is closed at the end of the statement, so the map is fully written
        // before a child process reads it.
        std::ofstream(library / "Test Icons" / "glyphs.json") << R"({"icons": {"e900": {"name": "home"}}})";
    }
    static void TearDownTestSuite() { fs::remove_all(library); }

    // What the module answers in this process for the same request.
    static std::string Expected(const char16_t* family, const char16_t* name) {
        CKyvaneExtension object;
        object.SetFontLibraryFolder(Wide(library.string() + "/"), Wide(FontAwesomeFolder()));
        object.iconFontFamily = family;
        return object.GetIconSVG(name).ToUtf8();
    }
    // The folder of whichever Font Awesome file is found first; if there is none, the result is
    // just "/".
    static std::string FontAwesomeFolder() {
        return fs::path(FontAwesomeFont()).parent_path().string() + "/";
    }

    static inline fs::path library;
};

} // namespace

TEST_F(IconsSvgCommand, PrintsThePathDataOfTheIcon) {
    struct Case {
        std::vector<std::string> args;
        const char16_t* family;
        const char16_t* name;
    };
    // The folders are given without their final separator, as a person types them.
    std::string fa = FontAwesomeFolder();
    fa.pop_back();
    // Covers the default family, the spelling without a space, options before and after the name,
    // and the --family=value form.
    Case cases[] = {
        {{"glass", "--fontawesome", fa}, u"Font Awesome", u"glass"},
        {{"music", "--family", "FontAwesome", "--fontawesome", fa}, u"FontAwesome", u"music"},
        {{"home", "--family", "Test Icons", "--library", library.string()}, u"Test Icons", u"home"},
        {{"--library", library.string(), "Home", "--family=Test Icons"}, u"Test Icons", u"Home"},
    };
    for (const auto& k : cases) {
        std::vector<std::string> args = {"icons", "svg"};
        args.insert(args.end(), k.args.begin(), k.args.end());
        CRun run = Lumifrost(args);
        std::string want = Expected(k.family, k.name);
        // An empty answer must not serve as the reference, or a binary printing a bare line end
        // would pass.
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, want + "\n");
    }
    // A literal outline, because the comparisons above would still hold if both sides changed in
    // the same way.
    EXPECT_EQ(Expected(u"Test Icons", u"home"), "M112 962 L112 362 L512 62 L912 362 L912 962Z ");
}

TEST_F(IconsSvgCommand, SvgOptionWritesADocumentWithTheViewBox) {
    CRun run = Lumifrost({"icons", "svg", "glass", "--svg", "--fontawesome", FontAwesomeFolder()});
    ASSERT_EQ(run.status, 0) << run.err;
    QXmlStreamReader xml(QByteArray::fromStdString(run.out));
    std::string d;
    int elements = 0;
    while (xml.readNextStartElement()) {
        ++elements;
        if (xml.name() == u"svg") {
            EXPECT_EQ(xml.namespaceUri(), u"http://www.w3.org/2000/svg");
            EXPECT_EQ(xml.attributes().value("viewBox"), u"0 0 1024 1024");
            EXPECT_EQ(xml.attributes().value("width"), u"1024");
            EXPECT_EQ(xml.attributes().value("height"), u"1024");
        } else if (xml.name() == u"path") {
            d = xml.attributes().value("d").toString().toStdString();
            // Moves past the end of the path element. Otherwise the next call would meet that end,
            // return false and stop the loop before a further sibling could be counted.
            xml.skipCurrentElement();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The svg element and a single path.
    EXPECT_EQ(elements, 2);
    EXPECT_EQ(d, Expected(u"Font Awesome", u"glass"));
}

TEST_F(IconsSvgCommand, FailuresAndMisuse) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Status 1 is an icon or font that isn't found, 2 a wrong command line. "Glass" fails here
    // because Font Awesome names are matched by case in this subcommand, whereas "Home" is found
    // in the mapped test family above.
    Case cases[] = {
        {{"icons", "svg", "Glass", "--fontawesome", FontAwesomeFolder()}, 1},
        {{"icons", "svg", "glass", "--fontawesome", library.string()}, 1},
        {{"icons", "svg", "home", "--family", "No Such Icons", "--library", library.string()}, 1},
        {{"icons", "svg"}, 2},
        {{"icons", "svg", "glass", "music"}, 2},
        {{"icons", "svg", "glass", "--family"}, 2},
        {{"icons", "map", "Font Awesome", "--svg"}, 2}, // another subcommand's option
    };
    for (const auto& k : cases) {
        CRun run = Lumifrost(k.args);
        EXPECT_EQ(run.status, k.status) << k.args[2] << " " << run.err;
        // A failed run prints nothing on stdout, so its output can't be taken for path data; the
        // reason goes to stderr.
        EXPECT_EQ(run.out, "") << k.args[2];
        EXPECT_NE(run.err, "") << k.args[2];
    }
}
