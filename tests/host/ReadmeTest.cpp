// The README's section "Make your own player", run as a reader would type it: every command of
// its shell blocks, in order, in a fresh folder holding the music it names; the HTML page it
// shows saved as page.html where the text says so. Each command must succeed without a
// warning, and each `lumifrost get` must print what its comment says.
#include "HostRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

CRunResult RunShell(const std::string& line, const std::string& folder) {
    const std::string out = folder + "/.out";
    const std::string err = folder + "/.err";
    pid_t pid = fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        const std::string path = std::string(LUMIFROST_BIN_DIR) + ":" +
                                 (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
        ::setenv("PATH", path.c_str(), 1);
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int n = ::open("/dev/null", O_RDONLY);
        dup2(n, 0);
        dup2(o, 1);
        dup2(e, 2);
        execl("/bin/bash", "bash", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    CRunResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    fs::remove(out);
    fs::remove(err);
    return result;
}

struct CStep {
    std::string command; // a shell line, or empty for a page to save
    std::string comment;
    std::string page;
};

// The section's shell lines and HTML pages, in the order they stand.
std::vector<CStep> SectionSteps(const std::string& readme, const std::string& heading) {
    const size_t start = readme.find("\n## " + heading + "\n");
    EXPECT_NE(start, std::string::npos) << heading;
    const size_t end = readme.find("\n## ", start + 1);
    std::istringstream lines(
        readme.substr(start, end == std::string::npos ? std::string::npos : end - start));
    std::vector<CStep> steps;
    std::string line;
    std::string block; // "sh", "html" or empty outside a block
    std::string page;
    const std::regex comment("^(.*?)\\s+#\\s(.*)$");
    while (std::getline(lines, line)) {
        if (line.rfind("```", 0) == 0) {
            if (block.empty()) {
                block = line.substr(3);
                page.clear();
            } else {
                if (block == "html") {
                    steps.push_back({"", "", page});
                }
                block.clear();
            }
            continue;
        }
        if (block == "html") {
            page += line + "\n";
        } else if (block == "sh" && !line.empty() && line[0] != '#') {
            std::smatch parts;
            if (std::regex_match(line, parts, comment)) {
                steps.push_back({parts[1], parts[2], ""});
            } else {
                steps.push_back({line, "", ""});
            }
        }
    }
    return steps;
}

TEST(Readme, MakeYourOwnPlayerRunsAsWritten) {
    const std::string readme = ReadFile(std::string(LUMIFROST_SOURCE_DIR) + "/README.md");
    const std::vector<CStep> steps = SectionSteps(readme, "Make your own player");
    ASSERT_GE(steps.size(), 12u);

    CScratchFolder folder;
    fs::create_directories(folder / "music");
    // Sound in place of the songs (the decoder reads what the bytes are, not the name).
    for (const char* file : {"morning.mp3", "evening.mp3", "live.mp3"}) {
        WriteFile(folder / ("music/" + std::string(file)), WavBytes());
    }
    WriteFile(folder / "music/morning.jpg", "stands in for a picture");
    int commands = 0;
    int pages = 0;
    for (const CStep& step : steps) {
        if (step.command.empty()) {
            WriteFile(folder / "page.html", step.page);
            ++pages;
            continue;
        }
        ++commands;
        CRunResult r = RunShell(step.command, folder.Path());
        EXPECT_EQ(r.status, 0) << step.command << "\n" << r.err;
        EXPECT_EQ(r.err, "") << step.command;
        if (step.command.rfind("lumifrost get ", 0) == 0 && !Contains(step.command, " tracks")) {
            EXPECT_EQ(r.out, step.comment + "\n") << step.command;
        }
    }
    EXPECT_EQ(pages, 1);

    // What the walk promises: the page, the two players, the fragment pasted into the page.
    const std::string site = ReadFile(folder / "site/index.html");
    EXPECT_TRUE(Contains(site, "data-url=\"morning.mp3\""));
    EXPECT_TRUE(Contains(site, "width: 720px; max-width: 100%; height: 480px;"));
    EXPECT_TRUE(Contains(site, "--accent-primary: #BC3958;"));
    EXPECT_TRUE(fs::exists(folder / "site/morning.mp3"));
    const std::string both = ReadFile(folder / "both/index.html");
    EXPECT_TRUE(Contains(both, "<div id=\"kv_band\"") && Contains(both, "<div id=\"kv_live\"")) << both;
    EXPECT_FALSE(Contains(both, "https:"));
    const std::string page = ReadFile(folder / "index.html");
    EXPECT_TRUE(Contains(page, "<h1>The Band</h1>"));
    EXPECT_TRUE(
        Contains(page, "<script type=\"text/javascript\" src=\"player/lumifrost-player.min.js\"></script>"));
    EXPECT_TRUE(Contains(page, "   var band = new LumifrostPlayer('#band');"));
    EXPECT_LT(page.find("<div id=\"kv_band\""), page.find("</body>"));
    for (const char* file :
         {"lumifrost-player.min.js", "lumifrost-player.css", "fonts/lumifrost-fonts.css", "morning.mp3"}) {
        EXPECT_TRUE(fs::exists(folder / ("player/" + std::string(file)))) << file;
    }
    const std::string png = ReadFile(folder / "band.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\xD0\0\0\x01\xE0", 8)) << "720 x 480";
}

} // namespace
