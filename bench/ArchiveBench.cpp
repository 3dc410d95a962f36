// Settings record throughput with a 10,000-track playlist, beside a plain copy of the same bytes.

#include "Archive.h"
#include "KyvaneExtension.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {
constexpr int kTracks = 10000;

// Clears the list first, so the object ends with exactly kTracks entries whatever it held before.
// An entry is four fields joined by bars: audio address, title, artist, cover address. Twelve
// tracks share an album and the artist number wraps at 97: i = 1234 gives album-0102, track-01234,
// "Track title 1234" and "Artist 70".
void FillTracks(CKyvaneExtension& object) {
    object.tracks.RemoveAll();
    for (int i = 0; i < kTracks; ++i) {
        CString entry;
        entry.Format(u"https://media.lumifrost.app/library/album-%04d/track-%05d.mp3|Track title %d|Artist "
                     u"%d|https://media.lumifrost.app/library/album-%04d/cover.jpg",
                     i / 12, i, i, i % 97, i / 12);
        object.tracks.Add(entry);
    }
}

std::vector<BYTE> StoreRecord(CKyvaneExtension& object) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    // Closed before the bytes are taken, so that whatever the archive still holds reaches the file
    // first.
    ar.Close();
    return file.Detach();
}

void BM_RecordStore(benchmark::State& state) {
    CKyvaneExtension object;
    FillTracks(object);
    size_t size = 0;
    for (auto _ : state) {
        // A new file for each pass, so the time includes growing its buffer from nothing.
        // BM_RecordStoreReusedFile leaves that part out.
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
        size = file.GetData().size();
        benchmark::DoNotOptimize(file.GetData().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["record_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_RecordStore)->Unit(benchmark::kMillisecond);

// The same, into a memory file whose buffer is already there: no page faults for fresh memory.
void BM_RecordStoreReusedFile(benchmark::State& state) {
    CKyvaneExtension object;
    FillTracks(object);
    CMemFile file;
    for (auto _ : state) {
        // Length and position both go back to the start, so a pass writes over the last record
        // instead of adding to it. The byte count after the loop relies on this: it multiplies the
        // iterations by the file's final size, which must be that of one record.
        file.SetLength(0);
        file.SeekToBegin();
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
        benchmark::DoNotOptimize(file.GetData().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.GetData().size()));
}
BENCHMARK(BM_RecordStoreReusedFile)->Unit(benchmark::kMillisecond);

void BM_RecordLoad(benchmark::State& state) {
    CKyvaneExtension source;
    FillTracks(source);
    const std::vector<BYTE> bytes = StoreRecord(source);
    CMemFile file(bytes.data(), bytes.size());
    // Lives across the passes, so from the second one on the record is loaded over a list that is
    // already full.
    CKyvaneExtension target;
    for (auto _ : state) {
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        target.Serialize(ar);
        benchmark::DoNotOptimize(target.tracks.GetSize());
    }
    // Checked after the loop, outside the timing. The exact comparison also catches a load that
    // adds to the old list instead of replacing it: three passes would then leave 30,000 tracks.
    if (target.tracks.GetSize() != kTracks) {
        state.SkipWithError("record did not load");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_RecordLoad)->Unit(benchmark::kMillisecond);

// A record loaded into a new object, as a host opening a project does: every text is a new
// allocation here (and is freed with the object, outside the timing).
void BM_RecordLoadIntoNewObject(benchmark::State& state) {
    CKyvaneExtension source;
    FillTracks(source);
    const std::vector<BYTE> bytes = StoreRecord(source);
    CMemFile file(bytes.data(), bytes.size());
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<CKyvaneExtension>();
        file.SeekToBegin();
        state.ResumeTiming();
        CArchive ar(&file, CArchive::load);
        target->Serialize(ar);
        benchmark::DoNotOptimize(target->tracks.GetSize());
        state.PauseTiming();
        // Freed while the clock is stopped; left to the end of the loop body, the release of all
        // the texts would be timed.
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_RecordLoadIntoNewObject)->Unit(benchmark::kMillisecond);

void BM_MemcpyOfRecord(benchmark::State& state) {
    CKyvaneExtension source;
    FillTracks(source);
    const std::vector<BYTE> bytes = StoreRecord(source);
    // Sized, and so written with zeros, before the loop: the timed copies go to memory that has
    // been touched already.
    std::vector<BYTE> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemcpyOfRecord)->Unit(benchmark::kMillisecond);
} // namespace
