// lumifrost demo [OUTDIR]: a project of five synthesised tracks, published as a page.
#include "Arguments.h"
#include "Command.h"
#include "DemoMedia.h"
#include "HostError.h"
#include "Output.h"
#include "PlayerProject.h"
#include "Publish.h"

#include <QThread>

#include <filesystem>
#include <future>

namespace fs = std::filesystem;

// PreviewCommand.cpp
void WritePreviewPicture(CKyvaneExtension& object, const RECT& rect, int dpi, const std::string& path);

namespace {

// Turns a title into a file name stem: "Glacier Lights" gives "glacier-lights". Other characters
// pass through, so a title must hold only what a file name allows, and two titles must not give
// the same stem.
std::string Slug(const char* title) {
    std::string slug;
    for (const char* c = title; *c; ++c) {
        slug += (*c == ' ') ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    return slug;
}

// Starts the media tasks, collects their results into the project's tracks, saves the project and
// then publishes from the same object.
int Run(const std::vector<std::string>& list) {
    CArguments args(list, {{"--local-fonts", false}, {"--remote-fonts", false}});
    args.RequirePositional(0, 1);
    const std::string outDir = args.Positional().empty() ? "demo-site" : args.Positional()[0];
    std::error_code error;
    // Made absolute because the track entries below store full paths built from it.
    const fs::path site = fs::absolute(outDir, error);
    const fs::path source = site / "project";
    fs::create_directories(source, error);
    // The folder itself is tested, so one left by an earlier run is accepted.
    if (!fs::is_directory(source)) {
        throw CHostError(source.string() + ": cannot create the folder" +
                         (error ? ": " + error.message() : std::string()));
    }

    // The tracks' sounds and pictures share nothing, so they are all made at once; what
    // is written and listed below stays in track order. Qt takes the first thread that
    // asks for its thread data as its main thread, so this one asks before the others.
    QThread::currentThread();
    std::vector<std::future<std::vector<unsigned char>>> sounds;
    std::vector<std::future<bool>> pictures;
    for (size_t i = 0; i < kDemoTracks.size(); ++i) {
        const CDemoTrack& track = kDemoTracks[i];
        const std::string cover = (source / (Slug(track.title) + ".png")).string();
        // The tasks may refer to the track, which lives in a global list, but the index and cover
        // path are copied because they end with this loop pass.
        sounds.push_back(std::async(std::launch::async, [&track] { return SynthesizeTrack(track); }));
        pictures.push_back(std::async(std::launch::async, [&track, i, cover] {
            return WriteCoverPicture(track, static_cast<int>(i), cover);
        }));
    }

    CExtensionPtr object = PlayerModule().CreateObject();
    object->tracks.RemoveAll();
    for (size_t i = 0; i < kDemoTracks.size(); ++i) {
        const CDemoTrack& track = kDemoTracks[i];
        const std::string slug = Slug(track.title);
        const fs::path audio = source / (slug + ".wav");
        const fs::path cover = source / (slug + ".png");
        // Waits for this track's sound and rethrows anything its task threw. If this loop throws,
        // the futures' destructors still wait for the tasks left running.
        std::vector<unsigned char> wav = sounds[i].get();
        WriteFileAtomically(audio.string(), std::vector<BYTE>(wav.begin(), wav.end()));
        // The path here must match the one given to the task above, since the entry below names
        // it.
        if (!pictures[i].get()) {
            throw CHostError(cover.string() + ": cannot write the cover picture");
        }
        // The fields are audio, title, artist and cover, split by "|", so a title or artist must
        // not contain that character.
        object->tracks.Add(CString::FromUtf8(audio.string() + "|" + track.title + "|" + track.artist + "|" +
                                             cover.string()));
    }
    RECT bounds{0, 0, 960, 620};
    object->Move(&bounds);
    object->SetID(1);
    const std::string projectPath = (source / "demo.lfp").string();
    // Written before the folder rules below are set, so this save does not see them.
    SaveProject(projectPath, *object);

    CStringArray rules;
    rules.Add(u"wav|media");
    rules.Add(u"png|media");
    object->SetPublishFolders(rules);
    CPublishOptions options;
    // Local fonts are the default; --local-fonts is accepted but changes nothing, and
    // --remote-fonts wins when both are given.
    options.localFonts = !args.Has("--remote-fonts");
    WritePreviewPicture(*object, bounds, 96, (site / "preview.png").string()); // the designer's picture
    WriteOut(PublishPage(*object, site.string(), options) + "\n");
    return kExitOk;
}

// Constructing this object adds the command to the registry, which happens when the library that
// holds it is loaded.
const CCommandRegistration registration({
    "demo",
    "demo [OUTDIR] [--remote-fonts]",
    "Makes a demo: five tracks of music synthesised on the spot (WAV) with a generated\n"
    "cover picture each, kept with the project file in OUTDIR/project/ (demo.lfp), and\n"
    "publishes the player to OUTDIR (default ./demo-site) with the media in\n"
    "OUTDIR/media/, and the designer's picture of the player as OUTDIR/preview.png.\n"
    "Prints the page's path: open it in a browser, no server needed.\n"
    "Republish after changes with: lumifrost publish OUTDIR/project/demo.lfp OUTDIR\n\n"
    "The page serves its fonts itself from OUTDIR/fonts/ (see publish --local-fonts).\n\n"
    "  --remote-fonts  link the web-font service instead\n",
    Run,
});

} // namespace
