// The file seam on real files, links, FIFOs and devices.

#include "SafeFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {
// Follows links and returns the raw bytes. A file that cannot be opened gives an empty string, so
// a missing file looks the same as an empty one.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes missing parent folders and replaces any earlier content. The temporary stream closes at
// the end of the statement, so the bytes are written out before the function returns.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// An empty part is found in every text, which is why callers handle an expected error of ""
// separately.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Every entry below a folder with what it holds, links not followed.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // Sorted by name, so two snapshots compare equal whatever order the directory is listed in.
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        // Must be asked first, because is_regular_file() follows links and would record the
        // target's content instead of the link.
        if (entry.is_symlink()) {
            entries[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            entries[name] = Read(entry.path());
        } else {
            entries[name] = "/";
        }
    }
    return entries;
}

// Gives each test a new directory tree with two sides: site, on which folder is opened, and
// outside, whose victim.txt shows whether a write escaped.
class SafeFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumifrost-safefile-XXXXXX";
        // mkdtemp writes the chosen name into its argument, so the pattern has to be a writable
        // array.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top = pattern;
        site = top / "site";
        outside = top / "outside";
        fs::create_directories(site);
        Write(outside / "victim.txt", "precious");
        // The calls under test report errors as text, and an empty string means success.
        ASSERT_EQ(folder.Open(site.string()), "");
    }
    void TearDown() override {
        std::error_code ec;
        // With an error code, a failed cleanup does not throw out of the teardown.
        fs::remove_all(top, ec);
    }
    fs::path top, site, outside;
    CSafeFolder folder;
};
} // namespace

// Hostile things planted in the site; whatever happens, nothing outside it changes and no
// temporary file is left behind.
TEST_F(SafeFile, WritesNeverLeaveTheFolder) {
    struct Case {
        const char* what;
        // Receives the site first and the outside folder second.
        std::function<void(const fs::path&, const fs::path&)> plant;
        const char* sub;   // folder below the site, "" for the site itself
        std::string name;  // file written there
        const char* error; // part of the expected error, "" when the write works
    };
    // With its extension the name has 249 bytes. That fits the usual limit of 255 but leaves only
    // six for anything a temporary name might add to it.
    const std::string longName = std::string(245, 'n') + ".mp3";
    const Case cases[] = {
        {"link at the final name",
         [](auto& s, auto& o) { fs::create_symlink(o / "victim.txt", s / "a.css"); }, "", "a.css", ""},
        {"link at the old temporary names",
         [](auto& s, auto& o) {
             for (int i = 0; i < 8; ++i) {
                 // Takes the names for counters 0 to 7. A writer that opened one of them through
                 // its link would overwrite victim.txt.
                 fs::create_symlink(o / "victim.txt", s / (".~a.css." + std::to_string(getpid()) + "." +
                                                           std::to_string(i) + ".tmp"));
             }
         },
         "", "a.css", ""},
        {"link as a sub-folder", [](auto& s, auto& o) { fs::create_directory_symlink(o, s / "l"); }, "l",
         "victim.txt", "is a symbolic link"},
        {"link deeper down",
         [](auto& s, auto& o) {
             // The parent is a real folder, so the link is found only if the second component is
             // checked too.
             fs::create_directories(s / "media");
             fs::create_directory_symlink(o, s / "media" / "l");
         },
         "media/l", "victim.txt", "is a symbolic link"},
        {"link and ..", [](auto& s, auto& o) { fs::create_directory_symlink(o / "x", s / "l"); }, "l/..",
         "victim.txt", "\"..\""},
        {"climbing back in", [](auto&, auto&) {}, "ok\\..\\..\\outside", "victim.txt", "\"..\""},
        {"a file where a folder goes", [](auto& s, auto&) { Write(s / "f", "file"); }, "f", "x",
         "is not a folder"},
        {"a folder where the file goes", [](auto& s, auto&) { fs::create_directories(s / "d"); }, "", "d",
         "is a folder"},
        {"a 245-byte name", [](auto&, auto&) {}, "media", longName, ""},
        {"a name the file system cannot hold", [](auto&, auto&) {}, "", std::string(300, 'x'), "bytes long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(site);
        fs::create_directories(site);
        c.plant(site, outside);
        // The directory that folder was opened on has just been removed, so it must be opened
        // again on the new one.
        ASSERT_EQ(folder.Open(site.string()), "");
        const auto outsideBefore = Snapshot(top / "outside");

        CSafeFolder into;
        // The error may come from this step or from the write after it; both land in one variable,
        // so a case need not say which.
        std::string error = folder.OpenBelow(c.sub, true, into);
        if (error.empty()) {
            error = into.WriteFile(c.name, "new", 3);
        }
        if (*c.error) {
            EXPECT_TRUE(Contains(error, c.error)) << error;
        } else {
            EXPECT_EQ(error, "");
            const fs::path written = site / c.sub / c.name;
            // Reading follows links, so the content alone could not tell a replaced link from a
            // victim overwritten through it.
            EXPECT_FALSE(fs::is_symlink(written));
            EXPECT_EQ(Read(written), "new");
        }
        EXPECT_EQ(Snapshot(top / "outside"), outsideBefore);
        // The climbing path starts with "ok"; finding that folder would mean components were
        // created before the ".." further on was noticed.
        EXPECT_FALSE(fs::exists(site / "ok")) << "nothing is created before a refusal";
        for (const auto& [name, content] : Snapshot(site)) {
            EXPECT_FALSE(Contains(name, ".lf-")) << name;
        }
    }
}

TEST_F(SafeFile, CopiesOnlyRegularFilesAndReadsNothingForever) {
    Write(top / "song.mp3", std::string(3 << 20, 's')); // more than one copy block
    // Opening a FIFO that has no writer normally blocks, so a missing check would show up as a
    // hang here, not as a failed expectation.
    ASSERT_EQ(mkfifo((top / "fifo.mp3").c_str(), 0600), 0);
    // Reads from this device never end. Going through a link also shows that the type of the
    // target is what counts.
    fs::create_symlink("/dev/zero", top / "zero.mp3");
    fs::create_directories(top / "folder.mp3");
    struct Case {
        const char* source;
        const char* error;
    };
    const Case cases[] = {
        {"song.mp3", ""},
        {"fifo.mp3", "is a FIFO"},
        {"zero.mp3", "is a device"},
        {"folder.mp3", "is a folder"},
        {"missing.mp3", "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Every case writes to the same name and the good one comes first, so the comparison after
        // the loop also shows that the refusals left the finished copy alone.
        const std::string error = folder.CopyFile((top / c.source).string(), "copy.mp3");
        EXPECT_TRUE(*c.error ? Contains(error, c.error) : error.empty()) << error;
        std::vector<BYTE> bytes;
        // The limit of 64 MiB is far above the 3 MiB song, so size plays no part in these results.
        const std::string readError = ReadRegularFile((top / c.source).string(), bytes, 64 << 20);
        EXPECT_TRUE(*c.error ? Contains(readError, c.error) : readError.empty()) << readError;
    }
    EXPECT_EQ(Read(site / "copy.mp3"), Read(top / "song.mp3"));

    // Sizes are checked before anything is read.
    const fs::path huge = top / "huge.lfp";
    Write(huge, "");
    fs::resize_file(huge, kMaxProjectFileSize + 1); // sparse: no disk needed
    std::vector<BYTE> bytes;
    EXPECT_TRUE(Contains(ReadRegularFile(huge.string(), bytes, kMaxProjectFileSize), "too large"));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(SafeFile, AFailedWriteLeavesTheOldFileWhole) {
    Write(site / "page.png", "the old picture");
    const std::string big(1 << 20, 'p');
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with "File too large" instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Lowers only the soft limit, so it can be raised again without privileges. At 64 KiB it stops
    // the 1 MiB write partway.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = folder.WriteFile("page.png", big.data(), big.size());
    // The limit holds for the whole process, so it is lifted before anything else is checked.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(Contains(error, "page.png: cannot write: File too large")) << error;
    EXPECT_EQ(Read(site / "page.png"), "the old picture");
    // One entry means that the partly written temporary file is gone.
    EXPECT_EQ(Snapshot(site).size(), 1u);
}

TEST_F(SafeFile, SavesKeepTheFileItsUserKnows) {
    // Mode.
    Write(site / "private.lfp", "old");
    // Narrower than what a new file usually gets, so a save that did not carry the mode over would
    // be noticed.
    fs::permissions(site / "private.lfp", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(SaveFileKeeping((site / "private.lfp").string(), "new", 3), "");
    EXPECT_EQ(fs::status(site / "private.lfp").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Read(site / "private.lfp"), "new");

    // A link keeps being a link; its target changes, also when the target is new.
    Write(outside / "real.lfp", "old");
    fs::create_symlink(outside / "real.lfp", site / "link.lfp");
    // The target is relative to the link's own folder, site, and does not exist yet.
    fs::create_symlink("../outside/later.lfp", site / "dangling.lfp");
    ASSERT_EQ(SaveFileKeeping((site / "link.lfp").string(), "new", 3), "");
    ASSERT_EQ(SaveFileKeeping((site / "dangling.lfp").string(), "made", 4), "");
    EXPECT_TRUE(fs::is_symlink(site / "link.lfp"));
    EXPECT_EQ(Read(outside / "real.lfp"), "new");
    EXPECT_EQ(Read(outside / "later.lfp"), "made");

    // Hard links all see the change: the one file is rewritten in place.
    Write(site / "one.lfp", "old and longer");
    fs::create_hard_link(site / "one.lfp", outside / "two.lfp");
    // Holds the number of links, 2, not an inode number. Renaming a new file over this name would
    // bring it down to 1 and leave two.lfp with the old text.
    const auto inode = fs::hard_link_count(site / "one.lfp");
    ASSERT_EQ(SaveFileKeeping((site / "one.lfp").string(), "new", 3), "");
    EXPECT_EQ(fs::hard_link_count(site / "one.lfp"), inode);
    EXPECT_EQ(Read(outside / "two.lfp"), "new");

    // A new file is made.
    ASSERT_EQ(SaveFileKeeping((site / "fresh.lfp").string(), "first", 5), "");
    EXPECT_EQ(Read(site / "fresh.lfp"), "first");
}

TEST_F(SafeFile, ALockFollowsTheFileASaveRenamedIn) {
    const std::string path = (site / "p.lfp").string();
    Write(path, "0");
    CFileLock first;
    ASSERT_EQ(first.Lock(path), "");
    // Atomic because it is read while the second thread may be setting it; the plain string below
    // is read only after the join.
    std::atomic<bool> granted{false};
    std::string seen;
    std::thread second([&] {
        CFileLock lock;
        EXPECT_EQ(lock.Lock(path), "");
        granted = true;
        seen = Read(path);
    });
    // The waiter cannot have the lock while the first holder has not let go.
    for (int i = 0; i < 50 && !granted; ++i) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(granted);
    // The save must come before the unlock; otherwise the waiter could get in early and read "0".
    ASSERT_EQ(SaveFileKeeping(path, "1", 1), ""); // a new file renamed over the locked one
    first.Unlock();
    second.join();
    EXPECT_TRUE(granted);
    EXPECT_EQ(seen, "1");

    CFileLock missing;
    // Locking a file that does not exist is not an error.
    EXPECT_EQ(missing.Lock((site / "none.lfp").string()), "");
}

TEST_F(SafeFile, ABatchPutsItsFilesInPlaceOnlyOnCommit) {
    Write(site / "a.mp3", "old a");
    Write(top / "source.mp3", "new b");
    CSafeFolder media;
    // The folder itself is not part of a batch: it is created now and is still there after the
    // batch is dropped.
    ASSERT_EQ(folder.OpenBelow("media", true, media), "");
    {
        CFileBatch batch;
        ASSERT_EQ(folder.WriteFile("a.mp3", "new a", 5, &batch), "");
        ASSERT_EQ(media.CopyFile((top / "source.mp3").string(), "b.mp3", &batch), "");
        EXPECT_EQ(Read(site / "a.mp3"), "old a"); // still the old file until the commit
        EXPECT_FALSE(fs::exists(site / "media" / "b.mp3"));
    } // dropped without a commit: the temporaries go, the old files stay
    EXPECT_EQ(Snapshot(site), (std::map<std::string, std::string>{{"a.mp3", "old a"}, {"media", "/"}}));

    // One batch collects files for two folders, and a single commit places both.
    CFileBatch batch;
    ASSERT_EQ(folder.WriteFile("a.mp3", "new a", 5, &batch), "");
    ASSERT_EQ(media.CopyFile((top / "source.mp3").string(), "b.mp3", &batch), "");
    EXPECT_TRUE(batch.Commit().empty());
    EXPECT_EQ(Snapshot(site), (std::map<std::string, std::string>{
                                  {"a.mp3", "new a"}, {"media", "/"}, {"media/b.mp3", "new b"}}));
}
