#pragma once
// The audio fixtures made at build time, and what FFmpeg's own tools say about them.

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

inline std::string Fixture(const std::string& name) {
    return std::string(LUMIFROST_FACTS_FIXTURES) + "/" + name;
}

// Everything a shell command printed on standard output (standard error folded in).
inline std::string Capture(const std::string& command) {
    std::string text;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return text;
    }
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        text.append(chunk, got);
    }
    pclose(pipe);
    return text;
}

// ffprobe's length of the file, from its container.
inline double ProbedDuration(const std::string& path) {
    return std::atof(
        Capture("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path + "'").c_str());
}

// The length ffmpeg decodes, from its last "time=HH:MM:SS.ss".
inline double DecodedDuration(const std::string& path) {
    std::string text = Capture("ffmpeg -nostdin -i '" + path + "' -f null -");
    std::smatch m;
    double seconds = -1;
    std::regex time("time=(\\d+):(\\d+):(\\d+(\\.\\d+)?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), time); it != std::sregex_iterator(); ++it) {
        seconds = std::stoi((*it)[1]) * 3600 + std::stoi((*it)[2]) * 60 + std::stod((*it)[3]);
    }
    return seconds;
}

// Integrated loudness from ffmpeg's ebur128 filter summary.
inline double FilterLoudness(const std::string& path) {
    std::string text = Capture("ffmpeg -nostdin -nostats -i '" + path + "' -af ebur128 -f null -");
    std::smatch m;
    std::regex summary("Integrated loudness:\\s*I:\\s*(-?[0-9.]+) LUFS");
    return std::regex_search(text, m, summary) ? std::stod(m[1]) : 1e9;
}
