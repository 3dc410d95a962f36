/*
 * Passes analysis requests on to a decoding module that is loaded at the first request. Loaded
 * keeps the outcome, good or bad, for the rest of the process, and AnalyseAudioFile then calls
 * through the module's function table. Two atomics shared by all threads note whether a request
 * met a failed load and how many were passed on.
 */
#include "AudioAnalysis.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

namespace {

std::atomic<long> g_opened{0};
std::atomic<bool> g_loadFailed{false};

struct CLoaded {
    const CAudioAnalyser* analyser = nullptr;
    std::string error;
};

// Beside the running program, where the build and an installation put it, and nowhere else:
// a stray copy of another build is not picked up from the loader's search path.
const CLoaded& Loaded() {
    static CLoaded loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        const char* const name = "lumifrost-audio.so";
        char self[PATH_MAX];
        // readlink adds no terminator, so the path is built from the length it returns.
        ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        void* handle = nullptr;
        if (length > 0) {
            std::string path(self, static_cast<size_t>(length));
            // "/opt/app/player" gives "/opt/app/lumifrost-audio.so".
            path = path.substr(0, path.rfind('/') + 1) + name;
            handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        if (!handle) {
            const char* why = ::dlerror();
            loaded.error = why ? why : name;
            return;
        }
        auto entry = reinterpret_cast<const CAudioAnalyser* (*)()>(::dlsym(handle, "LumifrostAudioAnalyser"));
        const CAudioAnalyser* analyser = entry ? entry() : nullptr;
        // Checked before analyse is ever called, as another version may lay out the shared types
        // differently.
        if (!analyser || analyser->version != kAudioAnalyserVersion) {
            loaded.error = std::string(name) + " is of another build";
            return;
        }
        loaded.analyser = analyser; // kept loaded for the life of the process
    });
    return loaded;
}

} // namespace

bool AudioAnalysisFailedToLoad(std::string& error) {
    // Set only after a request has run Loaded, so the call below finds the finished result and
    // loads nothing.
    if (!g_loadFailed) {
        return false;
    }
    error = Loaded().error;
    return true;
}

bool AnalyseAudioFile(const std::string& path, bool wantPeaks, bool wantLoudness, CAudioAnalysis& out,
                      std::string& error, bool& lasting) {
    const CLoaded& loaded = Loaded();
    if (!loaded.analyser) {
        g_loadFailed = true;
        error = loaded.error;
        // The failure says nothing about the file itself, so it must not be remembered against it.
        lasting = false;
        return false;
    }
    ++g_opened;
    return loaded.analyser->analyse(path, wantPeaks, wantLoudness, out, error, lasting);
}

long AudioFilesOpened() {
    return g_opened.load();
}
