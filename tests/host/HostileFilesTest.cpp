// `lumifrost` against planted links, odd names, FIFOs, devices, full files and two commands at once.

#include "HostRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {
// An empty part is found in any text, so a table row whose error is "" checks the status and
// leaves the error output open.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Every entry below a folder with what it holds, links not followed.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        // The link test has to come first because is_regular_file follows links. A link is
        // recorded by its target, so replacing it with a real file changes the snapshot; folders
        // and other kinds of entry are just "/".
        entries[name] = entry.is_symlink()        ? "-> " + fs::read_symlink(entry.path()).string()
                        : entry.is_regular_file() ? ReadFile(entry.path().string())
                                                  : "/";
    }
    return entries;
}

// Runs with a limit on the size of any file the command writes.
CRunResult RunWithFileSizeLimit(const std::vector<std::string>& args, rlim_t bytes) {
    struct rlimit before {};
    getrlimit(RLIMIT_FSIZE, &before);
    // Going over the limit raises SIGXFSZ, which would kill the command. An ignored signal stays
    // ignored across exec, so the write fails with an error that the command can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Only the soft limit is lowered; the hard one stays, which is what allows the old value to be
    // restored afterwards.
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
    CRunResult r = RunLumifrost(args);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    return r;
}

// Adds a site folder to publish into and, beside it, an outside folder whose victim.txt is the
// target of planted links. A command that writes through such a link changes "precious".
class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        project = folder / "player.lfp";
        site = folder / "site";
        outside = folder / "outside";
        ASSERT_EQ(RunLumifrost({"new", project}).status, 0);
        fs::create_directories(site);
        fs::create_directories(outside);
        WriteFile(outside + "/victim.txt", "precious");
    }
    // Replaces the whole track list; several tracks are separated by line breaks.
    void Tracks(const std::string& list) {
        ASSERT_EQ(RunLumifrost({"set", project, "tracks=" + list}).status, 0);
    }

    CScratchFolder folder;
    std::string project, site, outside;
};
} // namespace

// Every name that is about to be published already exists in the site as a link to the victim
// file. Publishing must put real files in place of those links, and folder rules must not lead out
// of the site through a linked folder.
TEST_F(HostileFiles, PublishingLeavesEveryFileOutsideTheSiteAlone) {
    WriteFile(folder / "song.mp3", "audio");
    WriteFile(folder / "cover.png", "png");
    Tracks(folder / "song.mp3" + "|Song|Me|" + folder / "cover.png");
    struct Case {
        const char* what;
        std::vector<std::string> rules;
        int status;
        const char* error;
    };
    const Case cases[] = {
        {"links at every file's final name", {}, 0, ""},
        {"a rule through a link", {"mp3|l"}, 1, "site/l: is a symbolic link"},
        {"a link plus ..", {"mp3|l/.."}, 1, "(\"..\" is not allowed in a folder rule)"},
        {"a web file's rule through a link", {"css|l\\css"}, 1, "is a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new site, since the previous one has replaced planted links with
        // real files.
        fs::remove_all(site);
        fs::create_directories(site);
        // The link may be made before its target exists. The outside folder is complete by the
        // time the snapshot is taken, so later differences can come only from the command.
        fs::create_directory_symlink(outside + "/deep", site + "/l");
        fs::create_directories(outside + "/deep");
        for (const char* name :
             {"index.html", "song.mp3", "cover.png", "lumifrost-player.css", "lumifrost-player.min.js",
              "lumifrost-player-durations.min.js", "lumifrost-player-waveform.min.js"}) {
            fs::create_symlink(outside + "/victim.txt", site + "/" + name);
        }
        const auto before = Snapshot(outside);
        std::vector<std::string> args = {"publish", project, site};
        for (const std::string& rule : c.rules) {
            args.insert(args.end(), {"--folder-rule", rule});
        }
        CRunResult r = RunLumifrost(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(Contains(r.err, c.error)) << r.err;
        EXPECT_EQ(Snapshot(outside), before);
        // What was published is whole: the page and the script are real files of their own.
        EXPECT_FALSE(fs::is_symlink(site + "/index.html"));
        // This holds for the refused rules too: they make the command end with status 1, yet the
        // page is still written in full.
        EXPECT_TRUE(Contains(ReadFile(site + "/index.html"), "</html>"));
        EXPECT_FALSE(fs::is_symlink(site + "/lumifrost-player.min.js"));
        EXPECT_FALSE(fs::is_symlink(site + "/lumifrost-player-durations.min.js"));
        EXPECT_FALSE(fs::is_symlink(site + "/lumifrost-player-waveform.min.js"));
        EXPECT_FALSE(fs::is_symlink(site + "/lumifrost-player-session.min.js"));
        EXPECT_FALSE(fs::is_symlink(site + "/lumifrost-player-states.min.js"));
        EXPECT_FALSE(fs::is_symlink(site + "/lumifrost-player-link.min.js"));
    }
}

TEST_F(HostileFiles, OddMediaNamesArePublishedUnderNamesThatAgreeWithTheMarkup) {
    // 245 bytes fit into the usual limit of 255 for a file name but leave only 10 to spare, so a
    // temporary name built by adding a longer suffix to this one would fail.
    const std::string longName = std::string(241, 'a') + ".mp3"; // 245 bytes
    WriteFile(folder / longName, "long audio");
    // The two covers carry the names of files that publishing writes itself, the page and the
    // stylesheet, so one of each pair has to get another name.
    WriteFile(folder / "index.html", "a cover that is no page");
    WriteFile(folder / "lumifrost-player.css", "a cover named like the stylesheet");
    Tracks(folder / longName + "|Long||" + folder / "index.html" + "\n" + folder / "song.mp3" + "|S||" +
           folder / "lumifrost-player.css");
    // The track was listed before its file existed; `set` stores the path as text and only
    // publishing needs the file.
    WriteFile(folder / "song.mp3", "audio");
    CRunResult r = RunLumifrost({"publish", project, site});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(site + "/" + longName), "long audio");
    const std::string page = ReadFile(site + "/index.html");
    EXPECT_TRUE(Contains(page, "<!DOCTYPE html>"));
    // A taken name gets a number before its extension, so index.html becomes index-1.html. The
    // markup must use the new name, or the page would show itself as the cover.
    EXPECT_TRUE(Contains(page, "data-cover=\"index-1.html\""));
    EXPECT_TRUE(Contains(page, "data-cover=\"lumifrost-player-1.css\""));
    EXPECT_EQ(ReadFile(site + "/index-1.html"), "a cover that is no page");
    EXPECT_EQ(ReadFile(site + "/lumifrost-player-1.css"), "a cover named like the stylesheet");
    EXPECT_EQ(ReadFile(site + "/lumifrost-player.css"),
              ReadFile(std::string(LUMIFROST_SOURCE_DIR) + "/webruntime/lumifrost-player.css"));
    EXPECT_TRUE(Contains(r.err, "is published as \"index-1.html\"")) << r.err;
    for (const auto& [name, content] : Snapshot(site)) {
        EXPECT_FALSE(Contains(name, ".lf-")) << name;
    }

    // A name longer than the file system holds is an error, not a silent skip.
    const std::string tooLong = std::string(300, 'b');
    // Back to one plain track, so the 300-byte folder name in the rule is the only thing that can
    // fail.
    Tracks(folder / "song.mp3" + "|S");
    CRunResult rule = RunLumifrost({"publish", project, site, "--folder-rule", "mp3|" + tooLong});
    EXPECT_EQ(rule.status, 1);
    EXPECT_TRUE(Contains(rule.err, "File name too long")) << rule.err;
}

TEST_F(HostileFiles, FailedWritesExitNonZeroAndLeaveWhatWasThere) {
    // The first publish, without a limit, puts a 256 KiB song into the site. The second has to
    // replace it with 512 KiB of other bytes under a limit of 128 KiB, so it fails midway while a
    // good copy is already there.
    WriteFile(folder / "song.mp3", std::string(256 * 1024, 's'));
    Tracks(folder / "song.mp3" + "|Song");
    ASSERT_EQ(RunLumifrost({"publish", project, site}).status, 0);
    const auto published = Snapshot(site);
    WriteFile(folder / "song.mp3", std::string(512 * 1024, 'n'));
    CRunResult r = RunWithFileSizeLimit({"publish", project, site}, 128 * 1024);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "song.mp3: cannot write: File too large")) << r.err;
    // One line for the one file; warnings (this song is no audio to analyse) are not errors, and
    // neither is the progress line a slow machine sees while the song is analysed.
    std::istringstream lines(r.err);
    size_t errors = 0;
    for (std::string line; std::getline(lines, line);) {
        // The comparison adds 1 for each line that begins with neither of the two allowed
        // prefixes.
        errors += line.rfind("lumifrost: warning: ", 0) != 0 && line.rfind("lumifrost: analys", 0) != 0;
    }
    EXPECT_EQ(errors, 1u) << r.err;
    // Equality covers the old song's content and also any partly written leftover, which would
    // appear as an additional entry.
    EXPECT_EQ(Snapshot(site), published);

    // The preview picture: a failed write keeps the old one.
    const std::string picture = folder / "preview.png";
    ASSERT_EQ(RunLumifrost({"preview", project, picture}).status, 0);
    const std::string old = ReadFile(picture);
    // 4096 bytes are enough for the error line but not for the picture at this resolution.
    CRunResult p = RunWithFileSizeLimit({"preview", project, picture, "--dpi", "288"}, 4096);
    EXPECT_EQ(p.status, 1);
    EXPECT_TRUE(Contains(p.err, "cannot write the picture")) << p.err;
    EXPECT_EQ(ReadFile(picture), old);
}

// /dev/zero never ends, and opening a FIFO for reading waits until somebody writes. A command that
// opened these like ordinary files would hang, so the kind of file has to be found out without
// waiting.
TEST_F(HostileFiles, OnlyRegularFilesAreReadAndNoneWaitsForever) {
    fs::create_symlink("/dev/zero", folder / "zero.lfp");
    ASSERT_EQ(mkfifo((folder / "fifo.lfp").c_str(), 0600), 0);
    fs::create_directories(folder / "icons/Fifo");
    ASSERT_EQ(mkfifo((folder / "icons/Fifo/x.ttf").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((folder / "icons/Fifo/x.json").c_str(), 0600), 0);
    WriteFile(folder / "big.lfp", "");
    // One byte more than 64 MiB (67108864 + 1). resize_file extends the empty file without writing
    // data, so this is quick.
    fs::resize_file(folder / "big.lfp", (64 << 20) + 1);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* error;
    };
    // Named directly, a FIFO is an error. The `icons` commands that search a library folder still
    // end with status 0 when a family's only files are FIFOs.
    const Case cases[] = {
        {{"get", folder / "zero.lfp"}, 1, "zero.lfp: is a device, not a regular file"},
        {{"get", folder / "fifo.lfp"}, 1, "fifo.lfp: is a FIFO, not a regular file"},
        {{"set", folder / "fifo.lfp", "coverSize=1"}, 1, "is a FIFO"},
        {{"import", folder / "new.lfp", folder / "fifo.lfp"}, 1, "is a FIFO"},
        {{"get", folder / "big.lfp"}, 1, "big.lfp: too large"},
        {{"icons", "map", "Fifo", "--library", folder / "icons"}, 0, ""},
        {{"icons", "family", "Fifo", "--library", folder / "icons"}, 0, ""},
        {{"icons", "check-map", folder / "icons/Fifo/x.json"}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const auto start = std::chrono::steady_clock::now();
        CRunResult r = RunLumifrost(c.args);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)); // not forever
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(Contains(r.err, c.error)) << r.err;
    }
}

TEST_F(HostileFiles, SavesKeepTheProjectFileAndConcurrentSetsLoseNothing) {
    // Only the owner may read and write. A save that creates a new file with default permissions
    // would open the project to others, so the same bits are expected afterwards.
    fs::permissions(project, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(RunLumifrost({"set", project, "coverSize=150"}).status, 0);
    EXPECT_EQ(fs::status(project).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    const std::string link = folder / "link.lfp";
    fs::create_symlink(project, link);
    ASSERT_EQ(RunLumifrost({"set", link, "coverSize=151"}).status, 0);
    // The save must go to the link's target. Replacing the link itself would leave the project
    // with the old value and two files drifting apart.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(RunLumifrost({"get", project, "coverSize"}).out, "151\n");

    const std::string hard = folder / "hard.lfp";
    fs::create_hard_link(project, hard);
    ASSERT_EQ(RunLumifrost({"set", hard, "coverSize=152"}).status, 0);
    // A count of 2 shows that both names still share one file; renaming a new file over one name
    // would split them and drop the count to 1.
    EXPECT_EQ(fs::hard_link_count(project), 2u);
    EXPECT_EQ(RunLumifrost({"get", project, "coverSize"}).out, "152\n");

    // The two commands change different settings of the same project at the same time. If both
    // read the old file before either saved, the later save would undo the other's change, so
    // saves have to take turns. Twenty rounds give the race many chances to appear.
    int lost = 0;
    for (int pair = 0; pair < 20; ++pair) {
        const std::string p = folder / ("pair" + std::to_string(pair) + ".lfp");
        ASSERT_EQ(RunLumifrost({"new", p}).status, 0);
        // Each thread writes only its own result, and both are read after the joins, so no lock is
        // needed.
        CRunResult a, b;
        std::thread one([&] { a = RunLumifrost({"set", p, "coverSize=101"}); });
        std::thread two([&] { b = RunLumifrost({"set", p, "brandText=Pair " + std::to_string(pair)}); });
        one.join();
        two.join();
        EXPECT_EQ(a.status + b.status, 0) << a.err << b.err;
        const bool both = RunLumifrost({"get", p, "coverSize"}).out == "101\n" &&
                          RunLumifrost({"get", p, "brandText"}).out == "Pair " + std::to_string(pair) + "\n";
        lost += both ? 0 : 1;
    }
    EXPECT_EQ(lost, 0);
}

// The folder of a rule ends up inside href and src attributes, so a quote or angle bracket in it
// could close the attribute and start a new tag. Escaping must turn the quote into &quot; and the
// brackets into &lt; and &gt; while the rest of the name stays readable.
TEST_F(HostileFiles, FolderRulesPutNoMarkupIntoTheHead) {
    CRunResult r = RunLumifrost({"head", project, "--folder-rule", "css|c\"><img src=x onerror=alert(1)>",
                                 "--folder-rule", "js|j'\"><script>alert(2)</script>"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(Contains(r.out, "<img")) << r.out;
    EXPECT_FALSE(Contains(r.out, "<script>alert")) << r.out;
    EXPECT_TRUE(
        Contains(r.out, "href=\"c&quot;&gt;&lt;img src=x onerror=alert(1)&gt;/lumifrost-player.css\""))
        << r.out;
}

TEST_F(HostileFiles, AHugeCoverSizeMakesAPictureOfCappedSize) {
    // Far above the normal maximum of 999, so only --force stores it.
    ASSERT_EQ(RunLumifrost({"set", project, "--force", "coverSize=8388607"}).status, 0);
    const std::string record = folder / "record.bin";
    // The oversized value travels through a record into a second project, which `edit` then draws
    // into a picture file.
    CRunResult rec = RunLumifrost({"record", project});
    WriteFile(record, rec.out);
    const std::string placed = folder / "placed.lfp"; // placed at its minimum size, 8 million tall
    ASSERT_EQ(RunLumifrost({"import", placed, record}).status, 0);
    const std::string shot = folder / "shot.png";
    CRunResult r = RunLumifrost({"edit", placed, "--snapshot", shot});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string png = ReadFile(shot);
    // A PNG starts with an 8-byte signature, then the length and type of the IHDR chunk, 4 bytes
    // each. The width is at offset 16 and the height at 20, so 24 bytes are needed to read both.
    ASSERT_GE(png.size(), 24u);
    // PNG stores numbers with the highest byte first: 00 00 40 00 is 16384. The casts to unsigned
    // char keep bytes above 127 from being sign-extended and spoiling the result.
    auto big = [&](size_t at) {
        return (unsigned char)png[at] << 24 | (unsigned char)png[at + 1] << 16 |
               (unsigned char)png[at + 2] << 8 | (unsigned char)png[at + 3];
    };
    EXPECT_LE(big(16), 16384u + 100); // the window's frame around the capped design surface
    EXPECT_LE(big(20), 16384u + 100);
}
