#pragma once
// What one local audio file tells about itself, worked out with FFmpeg (demuxing and decoding)
// and libebur128 (EBU R128 integrated loudness). Safe to call from several threads at once.
// The work is done by the module lumifrost-audio.so beside the program, loaded on first use.

#include <cstdint>
#include <string>
#include <vector>

// Peaks per track in the published page: enough for a seek bar, a few hundred bytes.
constexpr int kPeakCount = 100;

struct CAudioAnalysis {
    double duration = 0; // seconds
    bool hasLoudness = false;
    double loudness = 0; // LUFS; -infinity for a silent file
    bool hasPeaks = false;
    std::vector<uint8_t> peaks; // kPeakCount values, 255 = the track's highest peak
};

// Opens and (when peaks, loudness or a trustworthy duration need it) decodes the file.
// False with a short reason in `error` when it cannot be read or decoded; `lasting` tells
// whether the failure lies in the file's bytes (worth remembering) rather than in access to it.
bool AnalyseAudioFile(const std::string& path, bool wantPeaks, bool wantLoudness, CAudioAnalysis& out,
                      std::string& error, bool& lasting);

// True with the reason when an analysis was asked for and lumifrost-audio.so could not be
// loaded (then no file can be analysed). Loads nothing itself.
bool AudioAnalysisFailedToLoad(std::string& error);

// How many times this process has opened an audio file for analysis: lets tests see that
// cached facts are used without watching system calls.
long AudioFilesOpened();

// Folds per-block maxima (0..1) into `count` bins, each bin the maximum of its blocks,
// scaled so that the highest bin is 255.
std::vector<uint8_t> FoldPeaks(const std::vector<float>& blocks, int count);

// The module's one entry point, "LumifrostAudioAnalyser", answers this table.
constexpr int kAudioAnalyserVersion = 1;
struct CAudioAnalyser {
    int version;
    bool (*analyse)(const std::string& path, bool wantPeaks, bool wantLoudness, CAudioAnalysis& out,
                    std::string& error, bool& lasting);
};
