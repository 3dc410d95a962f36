#pragma once
// Facts about a player's tracks worked out when the page is published: each local audio
// file's duration and, on request, its waveform peaks and loudness gain. They travel in the
// page beside the player as a JSON data island, so the player script need not download
// anything to learn them. The island, one line:
//
//   <script type="application/json" id="ID-facts"[
//   data-resume="off"]>{"v":1,"d":[..],"g":[..],"p":[..]}</script>
//
//   v  format version: 1.
//   d  per track, in the order of the track buttons: duration in seconds (at most two
//      decimals), or null when there is no fact (web address, missing or undecodable file).
//   g  only with normalising: the volume factor, 0..1 with three decimals, that brings the
//      track to the target loudness; null for a track without a measurement.
//   p  only with waveforms: 100 peak levels, each the highest sample of one hundredth of the
//      track, 255 for the track's highest (0 throughout for silence), as base64 of 100
//      bytes; null for a track without.
//   data-resume="off"  the visitor's place in the playlist is not to be remembered.
//
// Every "<" in the JSON is written as \u003c, so nothing in it can close the element.
// Without any fact and with resume on there is no island and the page is as before.

#include "AudioAnalysis.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct CFactsRequest {
    bool waveform = false;
    bool normalize = false;
    double targetLoudness = -16.0; // LUFS
    bool resume = true;
    std::string cacheFolder; // empty: no cache; DefaultFactsCacheFolder() is the user's
    unsigned threads = 0;    // 0: one per core
    // Warnings name the track and its file; the default prints "lumifrost: warning: ...".
    std::function<void(const std::string&)> warn;
    // Where the progress line goes when the analysis takes longer than `progressAfter`
    // seconds; null: nowhere. On a terminal the line counts up in place.
    FILE* progress = stderr;
    double progressAfter = 1.0;
};

struct CTrackFacts {
    bool known = false;
    CAudioAnalysis analysis;
};

// The facts of each path (empty path: none), worked out on all cores or read from the cache.
// A path that names no regular file gets no facts and no warning (the caller reports missing
// files); one that cannot be read or decoded gets a warning.
std::vector<CTrackFacts> GatherTrackFacts(const std::vector<std::string>& audioPaths,
                                          const CFactsRequest& request);

// The island's JSON text, "<" escaped.
std::string FactsJson(const std::vector<CTrackFacts>& facts, const CFactsRequest& request);

// The island element for the player `id`, ending in CR LF; `json` is escaped here.
std::string FactsIslandElement(const std::string& id, const std::string& json, bool resume);

// Everything in one call, for every command that writes a player into a page: the island
// element for the tracks' audio files, or empty text when it would say nothing.
std::string TrackFactsIsland(const std::string& id, const std::vector<std::string>& audioPaths,
                             const CFactsRequest& request);

// $XDG_CACHE_HOME/lumifrost, else $HOME/.cache/lumifrost, else empty (no cache).
std::string DefaultFactsCacheFolder();

// Volume factor for a measured loudness: 10^((target - measured) / 20), never above 1.
double GainForLoudness(double measured, double target);
