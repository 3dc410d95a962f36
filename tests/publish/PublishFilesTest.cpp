// Publishing into real temporary folders.

#include "KyvaneExtension.h"
#include "publish/CopyPlan.h"
#include "publish/PublishPaths.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Returns the raw bytes of a file. A file that can't be opened gives an empty string and no error,
// so a comparison with non-empty text also proves that the file exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes the missing parent folders first, so a test can name a source such as "one/a.mp3"
// directly. The unnamed stream is closed at the end of its statement, so the content is on disk
// when this returns.
void WriteFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Reads the source tree's own copy of a web file, the reference that a published one must match
// byte for byte.
std::string WebFile(const char* name) {
    return ReadFile(fs::path(LUMIFROST_SOURCE_DIR) / "webruntime" / name);
}

// Every file below a folder, as paths relative to it.
std::set<std::string> Tree(const fs::path& folder) {
    // Folders are listed too, with "/" at the end, so a comparison with the whole set also catches
    // an unexpected empty folder. A missing folder gives an empty set. Being a set, the result
    // doesn't depend on the order in which the file system lists its entries.
    std::set<std::string> files;
    if (!fs::exists(folder)) {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files.insert(fs::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : ""));
    }
    return files;
}

// Turns a path into the host's string type, reading the path's bytes as UTF-8.
CString Text(const fs::path& path) {
    return CString::FromUtf8(path.string());
}

// Gives each case its own temporary folder, with "src" for the media and "site" as the publish
// target, and a fresh extension object. A case writes sources, adds tracks and rules to the
// object, publishes, then looks at what is on disk.
class PublishFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal. It creates the folder for its owner alone, which is why the
        // permissions are widened afterwards.
        char pattern[] = "/tmp/lumifrost-publish-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top = pattern;
        // Readable by everyone: one case publishes as an unprivileged user.
        fs::permissions(top, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        src = top / "src";
        site = top / "site";
        fs::create_directories(src);
        fs::create_directories(site);
        // A new object already holds sample tracks. Without them, only the files a case adds
        // itself are published.
        object.tracks.RemoveAll();
    }
    void TearDown() override {
        // With the error code, a folder that can't be removed doesn't throw out of the clean-up.
        std::error_code ec;
        fs::remove_all(top, ec);
    }
    // A folder text as the host gives it: with a trailing separator.
    static CString Folder(const fs::path& path, char16_t separator = u'/') { return Text(path) + separator; }
    // Creates a source file below "src" and returns its full path, ready to be put into a track's
    // text.
    fs::path Source(const std::string& name, const std::string& content) {
        WriteFile(src / name, content);
        return src / name;
    }
    int Publish(const CString& folder) { return object.CopyFiles(folder, u""); }

    fs::path top, src, site;
    CKyvaneExtension object;
};
} // namespace

// The base case: with neither folder rules nor a root folder, media and web files land side by
// side in the given folder. File names keep their case, as "Cover.JPG" shows.
TEST_F(PublishFiles, NoRulesNoRootPutsEverythingIntoTheFolder) {
    fs::path a = Source("one/A Song.mp3", "audio a");
    fs::path cover = Source("one/Cover.JPG", "cover a");
    fs::path b = Source("two/b.ogg", "audio b");
    // A track is one text with the fields path, title, artist and cover, separated by "|". The
    // cover may be empty, but its separator stays.
    object.tracks.Add(Text(a) + u"|A|Artist|" + Text(cover));
    object.tracks.Add(Text(b) + u"|B|Artist|");
    // Web addresses are recognised whatever the case of their scheme. Neither the audio nor the
    // cover of this track may leave a file in the site.
    object.tracks.Add(u"HTTPS://Example.com/remote.mp3|R|x|hTtP://example.com/c.jpg");

    EXPECT_EQ(Publish(Folder(site)), 1);
    // The whole tree is compared, so a stray file fails the case as well as a missing one: three
    // media files and the player's seven web files.
    EXPECT_EQ(Tree(site),
              (std::set<std::string>{"A Song.mp3", "Cover.JPG", "b.ogg", "lumifrost-player.css",
                                     "lumifrost-player.min.js", "lumifrost-player-durations.min.js",
                                     "lumifrost-player-waveform.min.js", "lumifrost-player-session.min.js",
                                     "lumifrost-player-states.min.js", "lumifrost-player-link.min.js"}));
    EXPECT_EQ(ReadFile(site / "A Song.mp3"), "audio a");
    EXPECT_EQ(ReadFile(site / "Cover.JPG"), "cover a");
    EXPECT_EQ(ReadFile(site / "b.ogg"), "audio b");
    EXPECT_EQ(ReadFile(site / "lumifrost-player.css"), WebFile("lumifrost-player.css"));
    EXPECT_EQ(ReadFile(site / "lumifrost-player.min.js"), WebFile("lumifrost-player.min.js"));
    EXPECT_EQ(ReadFile(site / "lumifrost-player-durations.min.js"),
              WebFile("lumifrost-player-durations.min.js"));
    EXPECT_EQ(ReadFile(site / "lumifrost-player-waveform.min.js"),
              WebFile("lumifrost-player-waveform.min.js"));
    EXPECT_EQ(ReadFile(site / "lumifrost-player-session.min.js"), WebFile("lumifrost-player-session.min.js"));
    EXPECT_EQ(ReadFile(site / "lumifrost-player-states.min.js"), WebFile("lumifrost-player-states.min.js"));
    EXPECT_EQ(ReadFile(site / "lumifrost-player-link.min.js"), WebFile("lumifrost-player-link.min.js"));
}

TEST_F(PublishFiles, BackslashPathsReachTheFileSystem) {
    // The host's Windows-style texts: "\" separators in the track and the folder.
    fs::path a = Source("music/Song.MP3", "audio");
    CString windowsPath = Text(a);
    windowsPath.Replace(u'/', u'\\');
    object.tracks.Add(windowsPath + u"|t|a|");
    // A rule reads "extension|folder". The folder part is lower-cased on disk, so "Media\Deep"
    // becomes media/deep, while the published file keeps its own name "Song.MP3".
    object.publishFolders.Add(u"mp3|Media\\Deep");
    EXPECT_EQ(Publish(Folder(site, u'\\')), 1);
    EXPECT_EQ(ReadFile(site / "media" / "deep" / "Song.MP3"), "audio");
    EXPECT_TRUE(fs::exists(site / "lumifrost-player.css"));
}

// With a root folder set, media goes below the root, while the web files stay in the folder passed
// to the publish call. The cover has no rule for "png", so it lands directly in the root.
TEST_F(PublishFiles, Mp3RuleSendsMediaBelowTheRoot) {
    fs::path root = top / "Root";
    fs::create_directories(root);
    fs::path song = Source("Song.MP3", "audio");
    fs::path cover = Source("art.png", "png");
    object.tracks.Add(Text(song) + u"|t|a|" + Text(cover));
    object.publishFolders.Add(u"MP3|Media");
    object.rootFolder = Folder(root);
    // The shared folder is the prefix that leads from the page to the root. The address checked
    // below is built as "../" + "media/" + "Song.MP3".
    object.sharedFolder = u"../";

    EXPECT_EQ(Publish(Folder(site)), 1);
    EXPECT_EQ(Tree(root), (std::set<std::string>{"media/", "media/Song.MP3", "art.png"}));
    EXPECT_EQ(Tree(site),
              (std::set<std::string>{"lumifrost-player.css", "lumifrost-player.min.js",
                                     "lumifrost-player-durations.min.js", "lumifrost-player-waveform.min.js",
                                     "lumifrost-player-session.min.js", "lumifrost-player-states.min.js",
                                     "lumifrost-player-link.min.js"}));
    EXPECT_EQ(ReadFile(root / "media" / "Song.MP3"), "audio");
    // The rule is lower-cased in the object's own list, not just in the path made from it.
    EXPECT_EQ(object.publishFolders[0], CString(u"mp3|media"));
    // The markup points where the file went.
    EXPECT_NE(object.GetHtml(u"").ToUtf8().find("data-url=\"../media/Song.MP3\""), std::string::npos);
}

// A root of "./" or ".\" means the current folder, and files must arrive there although the text
// names no folder.
TEST_F(PublishFiles, RootGivenAsTheWorkingFolder) {
    fs::path root = top / "Root";
    fs::create_directories(root);
    fs::path song = Source("Song.mp3", "audio");
    object.tracks.Add(Text(song) + u"|t|a|");
    // The working folder belongs to the whole process, so it is saved here and put back at the
    // end. Otherwise later cases would run inside a folder that the clean-up deletes.
    const fs::path before = fs::current_path();
    fs::current_path(root);
    for (const char16_t* dot : {u"./", u".\\"}) {
        // Removes the copy from the round before, so the second spelling can't pass on the first
        // one's file. In the first round there is nothing to remove, which is no error.
        fs::remove(root / "Song.mp3");
        object.rootFolder = dot;
        Publish(Folder(site));
        EXPECT_EQ(ReadFile(root / "Song.mp3"), "audio") << CString(dot).ToUtf8();
    }
    fs::current_path(before);
}

// Lower-casing applies to the rule's part of the path only. The folder given by the host, "My
// Site", is used as it is spelled, and no "my site" may appear beside it.
TEST_F(PublishFiles, NestedJsRuleIsLowerCasedBelowTheGivenFolder) {
    fs::path upper = top / "My Site";
    fs::create_directories(upper);
    object.publishFolders.Add(u"js|Scripts\\Lib");
    EXPECT_EQ(Publish(Folder(upper)), 1);
    EXPECT_TRUE(fs::is_directory(upper / "scripts"));
    EXPECT_TRUE(fs::is_directory(upper / "scripts" / "lib"));
    EXPECT_EQ(ReadFile(upper / "scripts" / "lib" / "lumifrost-player.min.js"),
              WebFile("lumifrost-player.min.js"));
    // The script finds the files it loads on demand beside itself.
    EXPECT_EQ(ReadFile(upper / "scripts" / "lib" / "lumifrost-player-durations.min.js"),
              WebFile("lumifrost-player-durations.min.js"));
    EXPECT_EQ(ReadFile(upper / "scripts" / "lib" / "lumifrost-player-waveform.min.js"),
              WebFile("lumifrost-player-waveform.min.js"));
    EXPECT_EQ(ReadFile(upper / "scripts" / "lib" / "lumifrost-player-session.min.js"),
              WebFile("lumifrost-player-session.min.js"));
    EXPECT_EQ(ReadFile(upper / "scripts" / "lib" / "lumifrost-player-states.min.js"),
              WebFile("lumifrost-player-states.min.js"));
    EXPECT_EQ(ReadFile(upper / "scripts" / "lib" / "lumifrost-player-link.min.js"),
              WebFile("lumifrost-player-link.min.js"));
    // The rule for "js" doesn't touch the stylesheet, which stays at the top of the given folder.
    EXPECT_EQ(ReadFile(upper / "lumifrost-player.css"), WebFile("lumifrost-player.css"));
    EXPECT_FALSE(fs::exists(top / "my site"));
    EXPECT_NE(object.GetHeaderHtml().ToUtf8().find("src=\"scripts\\lib/lumifrost-player.min.js\""),
              std::string::npos);
}

// Two different sources share the name x.mp3, and the tracks alternate between them. The fourth
// track is the last to claim the name, so its content, "second", must be what remains.
TEST_F(PublishFiles, SharedFileNameTakesTheLaterTrack) {
    fs::path first = Source("one/x.mp3", "first");
    fs::path second = Source("two/x.mp3", "second");
    fs::path cover = Source("album.jpg", "album");
    object.tracks.Add(Text(first) + u"|1|a|" + Text(cover));
    object.tracks.Add(Text(second) + u"|2|a|" + Text(cover));
    object.tracks.Add(Text(first) + u"|3|a|" + Text(cover));
    object.tracks.Add(Text(second) + u"|4|a|" + Text(cover));
    Publish(Folder(site));
    EXPECT_EQ(ReadFile(site / "x.mp3"), "second");
    EXPECT_EQ(ReadFile(site / "album.jpg"), "album");
    // Nine entries are x.mp3, album.jpg and the seven web files. A shared cover counts once,
    // however many tracks use it.
    EXPECT_EQ(Tree(site).size(), 9u) << "no temporary file is left behind";
}

// Sources that are missing, empty or a folder are passed over, and the good tracks around them
// still arrive. The publish call answers 1 all the same.
TEST_F(PublishFiles, MissingSourceIsSkipped) {
    fs::path good = Source("good.mp3", "good");
    fs::path earlier = Source("old/same.mp3", "earlier");
    object.tracks.Add(Text(src / "missing.mp3") + u"|m|a|" + Text(src / "missing.jpg"));
    object.tracks.Add(Text(good) + u"|g|a|");
    // This track and the next both aim at site/same.mp3. The later one would normally win, but its
    // source doesn't exist.
    object.tracks.Add(Text(earlier) + u"|e|a|");
    object.tracks.Add(Text(src / "new" / "same.mp3") + u"|n|a|"); // later, but missing
    object.tracks.Add(Text(src) + u"|dir|a|");                    // a folder is no file to copy
    object.tracks.Add(u"|empty|a|");
    EXPECT_EQ(Publish(Folder(site)), 1);
    EXPECT_EQ(Tree(site),
              (std::set<std::string>{"good.mp3", "same.mp3", "lumifrost-player.css",
                                     "lumifrost-player.min.js", "lumifrost-player-durations.min.js",
                                     "lumifrost-player-waveform.min.js", "lumifrost-player-session.min.js",
                                     "lumifrost-player-states.min.js", "lumifrost-player-link.min.js"}));
    // A later track whose copy fails leaves the earlier copy, as copying in order would.
    EXPECT_EQ(ReadFile(site / "same.mp3"), "earlier");
}

// The old files are longer than the new ones on purpose. Writing over them without cutting the
// rest would leave the tail of the old text, for example "new" followed by the end of the old
// song.
TEST_F(PublishFiles, ReplacesOldFilesWhole) {
    WriteFile(site / "song.mp3", "an old, longer song file");
    WriteFile(site / "lumifrost-player.css",
              "old stylesheet that is much longer than the new one ...........");
    fs::path song = Source("song.mp3", "new");
    object.tracks.Add(Text(song) + u"|t|a|");
    Publish(Folder(site));
    EXPECT_EQ(ReadFile(site / "song.mp3"), "new");
    EXPECT_EQ(ReadFile(site / "lumifrost-player.css"), WebFile("lumifrost-player.css"));
    // song.mp3 and the seven web files. Both replaced files count once, and nothing else is left
    // beside them.
    EXPECT_EQ(Tree(site).size(), 8u);
}

// When the destination can't be written, the old stylesheet must survive untouched and no partial
// file may appear.
TEST_F(PublishFiles, ReadOnlyDestinationKeepsWhatWasThere) {
    WriteFile(site / "lumifrost-player.css", "good old stylesheet");
    fs::path song = Source("song.mp3", "new");
    object.tracks.Add(Text(song) + u"|t|a|");
    // Taking the write permission from the folder prevents new files and renames in it. The
    // permission on the stylesheet, changed next, prevents writing into the file itself.
    fs::permissions(site, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(site / "lumifrost-player.css", fs::perms::owner_read | fs::perms::others_read);
    // Starts with a value that differs from the expected 1, so the check below can't pass unless a
    // result was really stored.
    int result = -1;
    if (geteuid() != 0) {
        result = Publish(Folder(site));
    } else {
        // The superuser writes anywhere: publish as an unprivileged user in a child.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group has to change first: once the user is no longer the superuser, the process
            // may not change its group any more.
            if (setgid(65534) != 0 || setuid(65534) != 0) {
                // A separate exit code, so that failing to change the user can't be mistaken for a
                // publish result of 1.
                _exit(99);
            }
            // The child hands its result back as its exit status. _exit ends it at once, without
            // running the clean-up or the rest of the test program a second time.
            _exit(Publish(Folder(site)));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The exit status only means something if the child ended by itself and not through a
        // signal.
        ASSERT_TRUE(WIFEXITED(status));
        result = WEXITSTATUS(status);
    }
    EXPECT_EQ(result, 1);
    // The song and the scripts are absent, and so is any temporary file.
    EXPECT_EQ(Tree(site), (std::set<std::string>{"lumifrost-player.css"}));
    EXPECT_EQ(ReadFile(site / "lumifrost-player.css"), "good old stylesheet");
}

// The target folder is really a plain file, and the rule for "css" names a folder of the same name
// below it. Nothing can be created there, and the file must keep its content.
TEST_F(PublishFiles, DestinationThatIsAFile) {
    WriteFile(top / "plain", "not a folder");
    fs::path song = Source("song.mp3", "new");
    object.tracks.Add(Text(song) + u"|t|a|");
    object.publishFolders.Add(u"css|plain");
    EXPECT_EQ(Publish(Folder(top / "plain")), 1);
    EXPECT_EQ(ReadFile(top / "plain"), "not a folder");
    // Writing a single resource does report the failure with 0, whereas the publish call above
    // still answers 1.
    EXPECT_EQ(WriteResourceFile(u"lumifrost-player.css", u"CSS", Folder(top / "plain")), 0);
}

// Neither a track's file name nor a folder rule may lead out of the given folder. The target lies
// two levels below the test's top folder, so a file that climbed out would still be inside the
// tree that is compared.
TEST_F(PublishFiles, TraversalWritesNothingOutside) {
    fs::path song = Source("song.mp3", "audio");
    fs::path art = Source("art.jpg", "jpeg");
    fs::path inner = site / "inner";
    fs::create_directories(inner);
    const CString srcText = Text(src);
    // The last part of these paths is "..", "." or, in the next track, nothing at all. None of
    // them can serve as the name of a published file.
    object.tracks.Add(srcText + u"/..|dots|a|" + srcText + u"\\.");
    object.tracks.Add(srcText + u"\\|empty name|a|" + Text(song) + u"\\..");
    object.tracks.Add(Text(song) + u"|song|a|" + Text(art));
    // From site/inner, this rule would end at "escaped" directly below the top folder. The next
    // one starts with a harmless "ok" but climbs twice, which would end at site/up.
    object.publishFolders.Add(u"mp3|..\\..\\escaped");
    object.publishFolders.Add(u"jpg|ok\\..\\..\\up");
    object.publishFolders.Add(u"js|..");
    // A folder of just "/" stays within the target: the stylesheet is the one file expected in
    // there.
    object.publishFolders.Add(u"css|/");
    // Taken after the sources and rules are set up, so any later difference comes from publishing.
    const auto outsideBefore = Tree(top);

    EXPECT_EQ(Publish(Folder(inner)), 1);
    EXPECT_EQ(Tree(inner), (std::set<std::string>{"lumifrost-player.css"}));
    auto outsideAfter = Tree(top);
    for (const std::string& name : Tree(inner)) {
        // Entries of the inner folder are the allowed changes. They are removed under their path
        // from the top folder, so the comparison covers everything outside it.
        outsideAfter.erase("site/inner/" + name);
    }
    EXPECT_EQ(outsideAfter, outsideBefore);
    EXPECT_FALSE(fs::exists(top / "escaped"));
}

TEST_F(PublishFiles, EmptyFolderIsNotTheFileSystemRoot) {
    // Folders without their trailing separator: the web files would land in "/".
    const bool existed = fs::exists("/lumifrost-player.css");
    EXPECT_EQ(Publish(u""), 1);
    EXPECT_EQ(fs::exists("/lumifrost-player.css"), existed);
    // Removes only what this case itself could have put there, never a file that existed before.
    if (!existed) {
        std::error_code ec;
        fs::remove("/lumifrost-player.css", ec);
    }
}

// An unknown resource is not reported as a failure: the answer is 1 and the folder stays empty.
TEST_F(PublishFiles, MissingResourceWritesNothing) {
    EXPECT_EQ(WriteResourceFile(u"no-such-file.css", u"CSS", Folder(site)), 1);
    // The name exists but under another type. Both have to match for the resource to be found.
    EXPECT_EQ(WriteResourceFile(u"lumifrost-player.css", u"JS", Folder(site)), 1);
    EXPECT_TRUE(Tree(site).empty());
    // Names match without case; the file is written in lower case.
    EXPECT_EQ(WriteResourceFile(u"LUMIFROST-Player.CSS", u"css", Folder(site) + u"\\\\"), 1);
    EXPECT_EQ(Tree(site), (std::set<std::string>{"lumifrost-player.css"}));
}

// Folder texts may mix both separators, and each part becomes one folder level. Missing levels are
// created on the way.
TEST_F(PublishFiles, FoldersAlongAPath) {
    CString path = Folder(site) + u"a\\b/c";
    CreateFolderPath(path);
    EXPECT_TRUE(fs::is_directory(site / "a" / "b" / "c"));
    CreateFolderPath(path); // existing folders are no error
    object.publishFolders.Add(u"png|Pics\\Big");
    // The answer is the rule's folder in lower case with a backslash at the end, ready to be put
    // before a file name. The folder is created as well.
    EXPECT_EQ(object.PrepareImagesFolder(Folder(site), u"C:\\x\\y.PNG"), CString(u"pics\\big\\"));
    EXPECT_TRUE(fs::is_directory(site / "pics" / "big"));
    // Without a rule for "gif" the answer is empty, but the given folder itself is still created.
    EXPECT_EQ(object.PrepareImagesFolder(Folder(site / "new"), u"y.gif"), CString());
    EXPECT_TRUE(fs::is_directory(site / "new"));
}

// Copies run several at a time. Two that fail halfway (the file size limit stops them, as a
// full disk would) leave the old files under their names and no temporary file, are listed
// in the order of the tracks whichever thread got there first, and every other file arrives.
TEST_F(PublishFiles, CopiesThatFailMidwayLeaveTheOldFilesAndAreListedInTrackOrder) {
    // The two tracks whose copies must fail. They lie far apart, so a list ordered by finishing
    // time could show them the wrong way round.
    const std::set<int> big = {5, 25};
    std::vector<std::string> contents;
    for (int i = 0; i < 40; ++i) {
        // The big files have 3 MiB and the others 64 KiB, on either side of the 1 MiB limit set
        // below.
        std::string content(big.count(i) ? 3 << 20 : 64 << 10, static_cast<char>('a' + i % 26));
        // The fill letters repeat after 26 files: tracks 0 and 26 both use "a". The number at the
        // end keeps every content different, so a mix-up between tracks is noticed.
        content += std::to_string(i);
        contents.push_back(content);
        const fs::path source = Source("track" + std::to_string(i) + ".mp3", content);
        object.tracks.Add(Text(source) + u"|t|a|");
        if (big.count(i)) {
            // Only the failing tracks get an old file, which must still be there after the copy
            // has failed.
            WriteFile(site / source.filename(), "old " + std::to_string(i));
        }
    }
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default this signal ends the process when a file grows past the limit. Ignored, it lets
    // the write fail with an ordinary error that the copying code can handle.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = before;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    limit.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The order in which threads finish varies, so the publish is repeated. Two failures in every
    // round also show that the list starts afresh and doesn't grow to four and six.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        EXPECT_EQ(Publish(Folder(site)), 1);
        ASSERT_EQ(object.copyFailures.GetSize(), 2);
        EXPECT_NE(object.copyFailures[0].Find(u"track5.mp3: cannot write"), -1)
            << object.copyFailures[0].ToUtf8();
        EXPECT_NE(object.copyFailures[1].Find(u"track25.mp3: cannot write"), -1)
            << object.copyFailures[1].ToUtf8();
        for (int i = 0; i < 40; ++i) {
            const fs::path published = site / ("track" + std::to_string(i) + ".mp3");
            EXPECT_EQ(ReadFile(published),
                      big.count(i) ? "old " + std::to_string(i) : contents[static_cast<size_t>(i)])
                << published;
        }
        for (const std::string& file : Tree(site)) {
            EXPECT_EQ(file.find(".lf-"), std::string::npos) << file;
        }
    }
    // Limit and signal handling hold for the whole process, so both go back to what they were
    // before later cases run.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
}

// Looks up the folder for a path by its extension, without touching the disk. Case doesn't matter,
// only the text after the last dot counts ("a.tar.GZ" is "gz"), and of several rules for one
// extension the last wins, so "mp3|a" followed by "mp3|c" gives "c". An empty rule extension
// matches a name that ends in a dot.
TEST(PublishRules, SubFolderForAPath) {
    struct Case {
        std::vector<const char16_t*> rules;
        const char16_t* path;
        const char16_t* sub;
    } cases[] = {
        {{u"mp3|media"}, u"C:\\Music\\Song.MP3", u"media"},
        {{u"MP3|Media"}, u"C:\\Music\\Song.mp3", u"media"},
        {{}, u"C:\\Music\\Song.MP3", u""},
        {{u"mp3|a", u"ogg|b", u"mp3|c"}, u"x.mp3", u"c"},
        {{u"mp3|media"}, u"C:\\Music.mp3\\Song", u""}, // the dot belongs to a folder
        {{u"mp3|media"}, u"/home/me/music.mp3/Song", u""},
        {{u"gz|arch"}, u"a.tar.GZ", u"arch"},
        {{u"js|Scripts\\Lib"}, u"x.js", u"scripts\\lib"},
        {{u"js"}, u"x.js", u""},
        {{u"mp3|media"}, u"noextension", u""},
        {{u"|odd"}, u"trailing.", u"odd"},
    };
    for (const Case& c : cases) {
        CKyvaneExtension o;
        for (const char16_t* rule : c.rules) {
            o.publishFolders.Add(rule);
        }
        EXPECT_EQ(o.GetPublishSubFolder(c.path), CString(c.sub)) << CString(c.path).ToUtf8();
        for (const CString& rule : o.publishFolders) {
            // MakeLower changes the string it is called on, so it works on a copy and the stored
            // rule stays as the lookup left it.
            CString lower = rule;
            EXPECT_EQ(rule, lower.MakeLower()) << "rules are kept in lower case";
        }
    }
}

// The given folder is the publish root only as long as no root folder is set. Once it is, the
// argument no longer matters.
TEST(PublishRules, RootAndSharedFolder) {
    CKyvaneExtension o;
    EXPECT_EQ(o.GetPublishRoot(u"/site/"), CString(u"/site/"));
    o.rootFolder = u"/root/";
    EXPECT_EQ(o.GetPublishRoot(u"/site/"), CString(u"/root/"));
    o.sharedFolder = u"shared/";
    EXPECT_EQ(o.GetSharedFolder(), CString(u"shared/"));
}

// The name is what follows the last separator of either kind. A path that ends in a separator has
// an empty name, and ".." comes back unchanged, so callers have to reject it themselves.
TEST(PublishRules, FileNameOfPath) {
    struct Case {
        const char16_t* path;
        const char16_t* name;
    } cases[] = {
        {u"C:\\Music\\Song.MP3", u"Song.MP3"},
        {u"/home/me/a b.mp3", u"a b.mp3"},
        {u"C:\\mixed/dir\\x.ogg", u"x.ogg"},
        {u"C:/mixed\\dir/y.ogg", u"y.ogg"},
        {u"plain.mp3", u"plain.mp3"},
        {u"C:\\Music\\", u""},
        {u"", u""},
        {u"..", u".."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNameOfPath(c.path), CString(c.name)) << CString(c.path).ToUtf8();
    }
}

// A target counts as inside only when it lies strictly below the folder, so the folder itself
// doesn't. Dots are resolved first: "/s/a/../../b" is "/b" and outside. Whole path parts are
// compared, so "/sx/a" is not below "/s/". An empty folder behaves like the current one and
// accepts "a" but not "/a".
TEST(PublishRules, InsideTheFolder) {
    struct Case {
        const char* folder;
        const char* target;
        bool inside;
    } cases[] = {
        {"/s/", "/s/a", true},
        {"/s", "/s/a/b", true},
        {"/s/", "/s/", false},
        {"/s/", "/s/..", false},
        {"/s/", "/s/a/../../b", false},
        {"/s/", "/sx/a", false},
        {"/s/", "/s//a", true},
        {"/s/x/../", "/s/a", true},
        {"rel/", "rel/a", true},
        {"rel/", "rel/../a", false},
        {"", "/a", false},
        {"", "a", true},
        {"/", "/a", true},
        {"./", "./a", true},
        {".", "a", true},
        {"a/../", "./b", true},
        {"./", "./../a", false},
        {"./", "./", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsBelowFolder(c.folder, c.target), c.inside) << c.folder << " " << c.target;
    }
}

TEST(CopyPlan, EachSourceOnceAndTheLastOneWins) {
    std::vector<std::string> calls;
    std::set<std::string> failing;
    auto copier = [&](const fs::path& source, const fs::path& target) {
        calls.push_back(source.string() + ">" + target.string());
        return failing.count(source.string()) == 0;
    };
    CCopyPlan plan;
    plan.Add("/a/cover.jpg", "/s/cover.jpg");
    plan.Add("/a/x.mp3", "/s/x.mp3");
    plan.Add("/a/cover.jpg", "/s/cover.jpg");
    plan.Add("/b/x.mp3", "/s/x.mp3");
    // Another spelling of the same pair. It must not cause a second copy: the target is compared
    // in its tidy form, and the source is passed on as it was last written.
    plan.Add("/a//cover.jpg", "/s/./cover.jpg");
    plan.Run(copier);
    EXPECT_EQ(calls, (std::vector<std::string>{"/a//cover.jpg>/s/cover.jpg", "/b/x.mp3>/s/x.mp3"}));

    calls.clear();
    // Now the winning source for x.mp3 fails, so the plan falls back to the earlier one, /a/x.mp3.
    // The second run uses the same entries, so running a plan doesn't use it up.
    failing = {"/b/x.mp3"};
    plan.Run(copier);
    EXPECT_EQ(calls, (std::vector<std::string>{"/a//cover.jpg>/s/cover.jpg", "/b/x.mp3>/s/x.mp3",
                                               "/a/x.mp3>/s/x.mp3"}));
}
