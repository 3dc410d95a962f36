// Cost of the web output per track, and of the publish copy beside cp.

#include "KyvaneExtension.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Alternates two kinds of track. Even ones are local Windows files with a cover, and their title
// and artist contain & and quotes, which HTML has to escape. Odd ones are web addresses with an
// empty cover field. A publish folder entry pairs a file extension with the folder for it.
void FillTracks(CKyvaneExtension& o, int count) {
    o.tracks.RemoveAll();
    o.publishFolders.RemoveAll();
    o.publishFolders.Add(u"mp3|media\\audio");
    o.publishFolders.Add(u"jpg|media\\covers");
    o.sharedFolder = u"../";
    for (int i = 0; i < count; ++i) {
        CString entry;
        if (i % 2 == 0) {
            entry.Format(
                u"C:\\Music\\Album %d\\Track %d.mp3|Title & Name %d|Artist \"%d\"|C:\\Music\\cover%d.jpg", i,
                i, i, i, i);
        } else {
            entry.Format(u"https://media.example.com/audio/%d.mp3|Title %d|Artist %d|", i, i, i);
        }
        o.tracks.Add(entry);
    }
}

void BM_HtmlAndCss(benchmark::State& state) {
    CKyvaneExtension o;
    FillTracks(o, static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        CString html = o.GetHtml(u"");
        CString css = o.GetCSS();
        // GetLength counts 16-bit units, hence the factor 2 for bytes. The sum runs over all
        // passes, so it is reported below without multiplying by the iterations.
        bytes += static_cast<size_t>(html.GetLength() + css.GetLength()) * 2;
        benchmark::DoNotOptimize(html);
        benchmark::DoNotOptimize(css);
    }
    // Gives the track count to the linear fit requested by Complexity(oN), which derives one time
    // per track from the three sizes.
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    // Time per track: the reciprocal of items_per_second.
}
BENCHMARK(BM_HtmlAndCss)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

// The floor of the generators: copying the bytes they produce, once made.
void BM_MemcpyOfOutput(benchmark::State& state) {
    CKyvaneExtension o;
    FillTracks(o, static_cast<int>(state.range(0)));
    const CString html = o.GetHtml(u"");
    const CString css = o.GetCSS();
    // The size of one output, unlike the running sum in BM_HtmlAndCss, so here the iterations are
    // multiplied in. Only this size is taken from the real texts; the copied bytes are filler.
    const size_t bytes = static_cast<size_t>(html.GetLength() + css.GetLength()) * 2;
    std::vector<char> source(bytes, 'x');
    std::vector<char> copy(bytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MemcpyOfOutput)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 200 source files of 1 MB, made once.
struct CCopyFixture {
    fs::path top;
    fs::path sources;
    std::vector<fs::path> files;
    CCopyFixture() {
        // A writable array, because mkdtemp puts the chosen name in place of the X characters.
        char pattern[] = "/tmp/lumifrost-bench-XXXXXX";
        top = mkdtemp(pattern);
        sources = top / "src";
        fs::create_directories(sources);
        std::string block(1 << 20, '\0');
        for (int i = 0; i < 200; ++i) {
            // Changes one byte in every 4,096, 256 per file. Since j is a multiple of 4,096, the
            // cast leaves just the low byte of i: file 5 carries the value 5 at those places and
            // zeros elsewhere, so no two of the 200 files are alike.
            for (size_t j = 0; j < block.size(); j += 4096) {
                block[j] = static_cast<char>(i + j);
            }
            fs::path file = sources / ("track" + std::to_string(i) + ".mp3");
            std::ofstream(file, std::ios::binary)
                .write(block.data(), static_cast<std::streamsize>(block.size()));
            files.push_back(file);
        }
    }
    ~CCopyFixture() {
        // With an error code, remove_all reports a file system failure there instead of throwing
        // out of the destructor.
        std::error_code ec;
        fs::remove_all(top, ec);
    }
    // Empties the folder left by the pass before, so a copy creates its files and does not
    // overwrite old ones. Callers stop the clock around it, as deleting 200 MB would distort the
    // result.
    fs::path FreshTarget(const char* name) {
        fs::path target = top / name;
        std::error_code ec;
        fs::remove_all(target, ec);
        fs::create_directories(target);
        return target;
    }
};

CCopyFixture& Fixture() {
    // Made by whichever copy benchmark runs first, before its loop, and shared by the others. The
    // folder is removed when the process exits normally.
    static CCopyFixture fixture;
    return fixture;
}

void BM_CopyFiles200x1MB(benchmark::State& state) {
    CCopyFixture& f = Fixture();
    CKyvaneExtension o;
    o.tracks.RemoveAll();
    for (const fs::path& file : f.files) {
        // The path, a short title and artist, and an empty cover field, so a track stands for one
        // file to copy.
        o.tracks.Add(CString::FromUtf8(file.string()) + u"|t|a|");
    }
    for (auto _ : state) {
        state.PauseTiming();
        fs::path target = f.FreshTarget("copyfiles");
        CString folder = CString::FromUtf8(target.string()) + u"/";
        state.ResumeTiming();
        benchmark::DoNotOptimize(o.CopyFiles(folder, u""));
    }
    state.SetBytesProcessed(state.iterations() * 200LL * (1 << 20));
}
// Wall-clock time, because a copy spends much of its time waiting for the disk, which CPU time
// does not show. For the cp benchmarks the work is even done in another process.
BENCHMARK(BM_CopyFiles200x1MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Cp200x1MB(benchmark::State& state) {
    CCopyFixture& f = Fixture();
    for (auto _ : state) {
        state.PauseTiming();
        fs::path target = f.FreshTarget("cp");
        // The shell expands the star, so starting the shell and listing the folder count towards
        // the time. The paths are unquoted and must stay free of spaces.
        std::string command = "cp " + (f.sources / "*").string() + " " + target.string() + "/";
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cp failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * 200LL * (1 << 20));
}
BENCHMARK(BM_Cp200x1MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The floor of a durable copy: cp, then one sync of the file system it wrote to. cp alone
// leaves the data in the page cache, which CopyFiles must not report as published.
void BM_CpSync200x1MB(benchmark::State& state) {
    CCopyFixture& f = Fixture();
    for (auto _ : state) {
        state.PauseTiming();
        fs::path target = f.FreshTarget("cpsync");
        // The && runs sync only after a successful cp and makes the status nonzero if either
        // fails. sync -f flushes the whole file system holding the target, including data other
        // programs have written there.
        std::string command =
            "cp " + (f.sources / "*").string() + " " + target.string() + "/ && sync -f " + target.string();
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cp or sync failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * 200LL * (1 << 20));
}
BENCHMARK(BM_CpSync200x1MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
} // namespace
