// Peak heap memory of the page generators and the icon maps against the size of what they
// produce. Every allocation of the process passes through the counting operator new below;
// "peak_per_output" is the highest number of bytes live during one call, above what was live
// before it, divided by the UTF-8 size of the result. Goals: at most 4 for the page texts,
// 6 for the icon maps.

#include "KyvaneExtension.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <new>

namespace {
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void* Counted(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) {
        throw std::bad_alloc();
    }
    const long long now = g_live += static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void Uncounted(void* p) {
    if (p) {
        g_live -= static_cast<long long>(malloc_usable_size(p));
        std::free(p);
    }
}
} // namespace

void* operator new(std::size_t size) {
    return Counted(size);
}
void* operator new[](std::size_t size) {
    return Counted(size);
}
void operator delete(void* p) noexcept {
    Uncounted(p);
}
void operator delete[](void* p) noexcept {
    Uncounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Uncounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Uncounted(p);
}

namespace {
void FillTracks(CKyvaneExtension& o, int count) {
    o.tracks.RemoveAll();
    o.publishFolders.RemoveAll();
    o.publishFolders.Add(u"mp3|media\\audio");
    o.publishFolders.Add(u"jpg|media\\covers");
    o.sharedFolder = u"../";
    for (int i = 0; i < count; ++i) {
        CString entry;
        entry.Format(
            u"C:\\Music\\Album %d\\Track %d.mp3|Title & Name %d|Artist \"%d\"|C:\\Music\\cover%d.jpg", i, i,
            i, i, i);
        o.tracks.Add(entry);
    }
}

size_t Utf8Size(const CString& text) {
    return text.ToUtf8().size();
}

// Runs one generator and reports its peak, while it runs, against its output.
void Measure(benchmark::State& state, const std::function<size_t(long long& peak)>& generate) {
    double ratio = 0;
    size_t output = 0;
    for (auto _ : state) {
        const long long before = g_live.load();
        g_peak = before;
        long long peak = 0;
        output = generate(peak);
        ratio = static_cast<double>(peak - before) / static_cast<double>(output ? output : 1);
    }
    state.counters["output_bytes"] = static_cast<double>(output);
    state.counters["peak_per_output"] = ratio;
}

// The peak is taken when the generator returns, before its text is measured.
size_t PeakOf(const std::function<CString()>& generate, long long& peak) {
    const CString text = generate();
    peak = g_peak.load();
    return Utf8Size(text);
}

void BM_PeakHtml(benchmark::State& state) {
    CKyvaneExtension o;
    FillTracks(o, static_cast<int>(state.range(0)));
    Measure(state, [&](long long& peak) { return PeakOf([&] { return o.GetHtml(u""); }, peak); });
}
BENCHMARK(BM_PeakHtml)->Arg(5)->Arg(500)->Arg(5000)->Iterations(3);

void BM_PeakCss(benchmark::State& state) {
    CKyvaneExtension o;
    Measure(state, [&](long long& peak) { return PeakOf([&] { return o.GetCSS(); }, peak); });
}
BENCHMARK(BM_PeakCss)->Iterations(3);

void BM_PeakHead(benchmark::State& state) {
    CKyvaneExtension o;
    Measure(state, [&](long long& peak) { return PeakOf([&] { return o.GetHeaderHtml(); }, peak); });
}
BENCHMARK(BM_PeakHead)->Iterations(3);

void BM_PeakBreakpointCss(benchmark::State& state) {
    CKyvaneExtension o;
    o.breakpointIndex = 1;
    o.StoreBreakpointData();
    Measure(state,
            [&](long long& peak) { return PeakOf([&] { return o.GetBreakPointCSS(0, 0, 1, 0); }, peak); });
}
BENCHMARK(BM_PeakBreakpointCss)->Iterations(3);

void BM_PeakIconMap(benchmark::State& state, const char16_t* font) {
    CKyvaneExtension o;
    Measure(state, [&](long long& peak) {
        CStringArray map;
        o.GetIconFontMap(font, map);
        peak = g_peak.load();
        size_t bytes = 0;
        for (const CString& line : map) {
            bytes += Utf8Size(line) + 1;
        }
        return bytes;
    });
}
BENCHMARK_CAPTURE(BM_PeakIconMap, FontAwesome, u"Font Awesome")->Iterations(3);
BENCHMARK_CAPTURE(BM_PeakIconMap, MaterialIcons, u"Material Icons")->Iterations(3);
} // namespace
