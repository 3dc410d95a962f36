/*
 * Turns a list of audio paths into per-track facts, and the facts into a JSON element for the
 * page. Paths are first folded into one job per distinct file; worker threads then fill the jobs
 * from the cache or by analysis while the calling thread shows progress. After the join that
 * thread alone stores fresh results, copies each result to the tracks that use the file and issues
 * warnings. Entries stay in input order throughout, so position i in the output arrays belongs to
 * track i.
 */
#include "TrackFacts.h"

#include "FactsCache.h"
#include "HtmlText.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One distinct file to analyse. A single worker writes the result and the flags, and the main
// thread reads them only after joining the workers, so the members need no lock.
struct CJob {
    CFileIdentity identity;
    std::vector<size_t> tracks; // indexes that use this file
    CCachedFacts result;
    // Set when the analysis reports a failure that may not last. Such a job is not stored, so the
    // next run tries the file again.
    bool transientFailure = false;
    bool fresh = false; // analysed now, to be kept
};

// A stored failure answers every request, since only lasting failures are kept. A stored success
// must hold each measurement asked for; a request for neither peaks nor loudness is met by any
// entry.
bool Satisfies(const CCachedFacts& cached, const CFactsRequest& request) {
    return cached.failed || ((!request.waveform || cached.analysis.hasPeaks) &&
                             (!request.normalize || cached.analysis.hasLoudness));
}

// Runs on a worker thread and touches no job but its own. A cache hit that lacks a requested
// measurement still leads to a new analysis, and its other values are merged into the new result.
void RunJob(CJob& job, const CFactsCache& cache, const CFactsRequest& request) {
    CCachedFacts cached;
    const bool hit = cache.Lookup(job.identity, cached);
    if (hit && Satisfies(cached, request)) {
        job.result = std::move(cached);
        return;
    }
    CAudioAnalysis analysis;
    std::string error;
    bool lasting = true;
    CCachedFacts fresh;
    if (AnalyseAudioFile(job.identity.path, request.waveform, request.normalize, analysis, error, lasting)) {
        fresh.analysis = std::move(analysis);
        // Keep what an earlier run measured and this one was not asked for.
        if (hit && !cached.failed) {
            // Storing replaces the whole entry, so without this merge a run with waveforms only
            // would drop the loudness that a run with normalising had saved, and the two would
            // keep undoing each other's work.
            if (!fresh.analysis.hasPeaks && cached.analysis.hasPeaks) {
                fresh.analysis.hasPeaks = true;
                fresh.analysis.peaks = std::move(cached.analysis.peaks);
            }
            if (!fresh.analysis.hasLoudness && cached.analysis.hasLoudness) {
                fresh.analysis.hasLoudness = true;
                fresh.analysis.loudness = cached.analysis.loudness;
            }
        }
    } else {
        fresh.failed = true;
        fresh.error = error;
        job.transientFailure = !lasting;
    }
    job.fresh = !job.transientFailure;
    job.result = std::move(fresh);
}

// Fixed-point text without trailing zeros and without the locale's decimal sign.
std::string FormatFixed(double value, int decimals) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string out(text, ec == std::errc() ? end : text);
    // Zeros are cut only behind a decimal point: 183.50 becomes 183.5 and 180.00 becomes 180, but
    // 100 formatted with no decimals stays 100.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') {
            out.pop_back();
        }
        if (out.back() == '.') {
            out.pop_back();
        }
    }
    // A small negative value can round to zero and keep its sign: -0.001 with two decimals gives
    // "-0.00", is cut to "-0" and returns as "0".
    return out == "-0" ? "0" : out;
}

// Progress output for the waiting thread: a counter rewritten in place on a terminal, a single
// line elsewhere. Nothing appears until the delay has passed, and Finish prints its summary only
// if Show printed something, which also keeps it off a null stream.
class CProgress {
public:
    CProgress(FILE* stream, size_t total, double after)
        : m_stream(stream), m_total(total), m_after(after), m_start(Clock::now()) {
        m_tty = stream && ::isatty(::fileno(stream));
    }
    // Called by the waiting thread until every job is done.
    void Show(size_t done) {
        if (!m_stream || std::chrono::duration<double>(Clock::now() - m_start).count() < m_after) {
            return;
        }
        // On a terminal the line is rewritten only when the count changes; elsewhere m_shown
        // limits the output to one line.
        if (m_tty && done != m_lastDone) {
            m_lastDone = done;
            std::fprintf(m_stream, "\rlumifrost: analysing audio files: %zu/%zu", done, m_total);
            std::fflush(m_stream);
        } else if (!m_shown) {
            std::fprintf(m_stream, "lumifrost: analysing %zu audio files...\n", m_total);
        }
        m_shown = true;
    }
    void Finish() {
        if (!m_shown) {
            return;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - m_start).count();
        std::fprintf(m_stream, "%slumifrost: analysed %zu audio files in %.1f s\n", m_tty ? "\r\033[K" : "",
                     m_total, seconds);
        std::fflush(m_stream);
    }

private:
    using Clock = std::chrono::steady_clock;
    FILE* m_stream;
    size_t m_total;
    double m_after;
    Clock::time_point m_start;
    bool m_tty = false;
    bool m_shown = false;
    // The largest size_t, so that even a first count of 0 differs from it and is printed.
    size_t m_lastDone = static_cast<size_t>(-1);
};

} // namespace

// With a target of -16, a track measured at -10 gets 10^(-6/20), about 0.501, while one at -20
// would need about 1.585 and is held to 1. A measurement that is not finite gives 1.
double GainForLoudness(double measured, double target) {
    if (!std::isfinite(measured)) {
        return 1.0; // silence: nothing to bring down
    }
    return std::min(1.0, std::pow(10.0, (target - measured) / 20.0));
}

std::vector<CTrackFacts> GatherTrackFacts(const std::vector<std::string>& audioPaths,
                                          const CFactsRequest& request) {
    std::vector<CTrackFacts> facts(audioPaths.size());
    std::vector<CJob> jobs;
    std::map<std::string, size_t> byPath;
    for (size_t i = 0; i < audioPaths.size(); ++i) {
        if (audioPaths[i].empty()) {
            continue;
        }
        std::error_code ec;
        // Normalising lets spellings such as "a/../b.mp3" and "b.mp3" share one job, so a file
        // used by several tracks is analysed once.
        fs::path absolute = fs::absolute(audioPaths[i], ec).lexically_normal();
        CFileIdentity identity;
        if (ec || !IdentifyFile(absolute.string(), identity)) {
            continue;
        }
        auto [it, added] = byPath.emplace(identity.path, jobs.size());
        if (added) {
            jobs.push_back(CJob{identity, {}, {}, false});
        }
        jobs[it->second].tracks.push_back(i);
    }

    const CFactsCache cache(request.cacheFolder);
    std::mutex lock;
    std::condition_variable finished;
    std::string cacheError;
    // Each worker claims the next unclaimed index with an atomic increment, so no two run the same
    // job. The jobs vector must not grow from here on, as workers hold references into it.
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    unsigned threads = request.threads ? request.threads : std::max(1u, std::thread::hardware_concurrency());
    // Never more threads than jobs; without jobs no thread starts and the wait below ends at once.
    threads = static_cast<unsigned>(std::min<size_t>(threads, jobs.size()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (size_t j; (j = next++) < jobs.size();) {
                RunJob(jobs[j], cache, request);
                // Only the worker that completes the last job signals. It takes the lock first, so
                // the signal cannot fall between the waiting thread's check of the count and its
                // wait.
                if (++done == jobs.size()) {
                    std::lock_guard<std::mutex> guard(lock);
                    finished.notify_all();
                }
            }
        });
    }
    CProgress progress(request.progress, jobs.size(), request.progressAfter);
    {
        std::unique_lock<std::mutex> guard(lock);
        while (done < jobs.size()) {
            // The timeout wakes the loop ten times a second to refresh the progress line; the loop
            // condition alone decides when the work is over.
            finished.wait_for(guard, std::chrono::milliseconds(100));
            progress.Show(done);
        }
    }
    if (!jobs.empty()) {
        progress.Show(done); // the last jobs may have ended between two looks
    }
    // Joining before the results are read makes all the workers' writes visible here.
    for (std::thread& thread : pool) {
        thread.join();
    }
    progress.Finish();
    // Written from one thread: threads creating and renaming files in one folder at once
    // mostly wait for each other on its lock.
    for (const CJob& job : jobs) {
        if (job.fresh && !cache.Store(job.identity, job.result, cacheError)) {
            break; // the folder is unusable; the rest would fail alike
        }
    }

    auto warn = request.warn ? request.warn : [](const std::string& message) {
        std::fprintf(stderr, "lumifrost: warning: %s\n", message.c_str());
    };
    // A failed store costs only the saved work: the facts just gathered are still used.
    if (!cacheError.empty()) {
        warn("cannot keep analysis results in the cache (" + cacheError +
             "); they are worked out again next time");
    }
    std::vector<std::pair<size_t, std::string>> failures;
    for (const CJob& job : jobs) {
        for (size_t track : job.tracks) {
            if (job.result.failed) {
                failures.emplace_back(track, job.result.error);
            } else {
                facts[track].known = true;
                facts[track].analysis = job.result.analysis;
            }
        }
    }
    // Failures were collected job by job, and a job may serve tracks 1 and 5; sorting puts the
    // warnings in track order.
    std::sort(failures.begin(), failures.end());
    std::string loadError;
    if (!failures.empty() && AudioAnalysisFailedToLoad(loadError)) {
        // One warning for the lot, not one per track.
        const size_t before = failures.size();
        // Failures whose text equals the load error are covered by the single warning; the rest
        // keep their own below.
        std::erase_if(failures, [&](const auto& failure) { return failure.second == loadError; });
        warn("audio files cannot be analysed (" + loadError + "); " +
             std::to_string(before - failures.size()) + " tracks are published without facts");
    }
    for (const auto& [track, error] : failures) {
        warn("track " + std::to_string(track + 1) + ": audio file \"" + audioPaths[track] +
             "\" cannot be read or decoded (" + error + "); it is published without facts");
    }
    return facts;
}

std::string FactsJson(const std::vector<CTrackFacts>& facts, const CFactsRequest& request) {
    // Builds one array with an element for every track. Unknown values are written as null rather
    // than left out, which would shift later tracks to the wrong index.
    auto list = [&](const char* key, auto value) {
        std::string out = std::string(",\"") + key + "\":[";
        for (size_t i = 0; i < facts.size(); ++i) {
            out += (i ? "," : "") + value(facts[i]);
        }
        return out + "]";
    };
    std::string json = "{\"v\":1";
    json += list("d", [](const CTrackFacts& f) {
        return f.known ? FormatFixed(f.analysis.duration, 2) : std::string("null");
    });
    if (request.normalize) {
        json += list("g", [&](const CTrackFacts& f) {
            return f.known && f.analysis.hasLoudness
                       ? FormatFixed(GainForLoudness(f.analysis.loudness, request.targetLoudness), 3)
                       : std::string("null");
        });
    }
    if (request.waveform) {
        json += list("p", [](const CTrackFacts& f) {
            return f.known && f.analysis.hasPeaks ? "\"" + EncodeBase64(f.analysis.peaks) + "\""
                                                  : std::string("null");
        });
    }
    return json + "}";
}

std::string FactsIslandElement(const std::string& id, const std::string& json, bool resume) {
    std::string body;
    body.reserve(json.size());
    // Outside strings JSON has no "<"; inside them \u003c reads back as the same character.
    for (char c : json) {
        if (c == '<') {
            body += "\\u003c";
        } else {
            body += c;
        }
    }
    return "<script type=\"application/json\" id=\"" + EscapeHtml(id) + "-facts\"" +
           (resume ? "" : " data-resume=\"off\"") + ">" + body + "</script>\r\n";
}

std::string TrackFactsIsland(const std::string& id, const std::vector<std::string>& audioPaths,
                             const CFactsRequest& request) {
    std::vector<CTrackFacts> facts = GatherTrackFacts(audioPaths, request);
    const bool any = std::any_of(facts.begin(), facts.end(), [](const CTrackFacts& f) { return f.known; });
    // With resume off the element is written even if every fact is null, because its data-resume
    // attribute still has to reach the page.
    if (!any && request.resume) {
        return std::string();
    }
    return FactsIslandElement(id, FactsJson(facts, request), request.resume);
}
