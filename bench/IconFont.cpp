// The icon-font toolkit's reader against two established DOM parsers on a 1 MB glyph-map
// file, and the cost of one glyph look-up with and without the glyph cache.

#include "iconfont/XmlDocument.h"

#include "KyvaneExtension.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A map file as icon fonts ship them: one member per glyph with its name and a few search terms.
std::string MakeMap(size_t targetBytes, int* glyphCount = nullptr) {
    std::string json = "{\n  \"icons\": {\n";
    int i = 0;
    // Stops at the first size that reaches the target, so the map ends up longer than asked by
    // part of an entry and the closing braces.
    while (json.size() < targetBytes) {
        char entry[256];
        // The keys wrap after 4,096 glyphs: glyph 0 and glyph 4096 are both "e000". An entry takes
        // about 100 bytes, so the 1 MB map holds some ten thousand and its keys do repeat. The
        // glyph count therefore matches only in a reader that keeps repeated members apart.
        std::snprintf(entry, sizeof entry,
                      "%s    \"%04x\": {\"name\": \"glyph-%d\", \"tags\": [\"arrow\", \"direction %d\"], "
                      "\"set\": \"basic\", \"width\": %d}",
                      i ? ",\n" : "", 0xE000 + (i % 0x1000), i, i % 7, 1024 + i % 64);
        json += entry;
        ++i;
    }
    json += "\n  }\n}\n";
    if (glyphCount) {
        *glyphCount = i;
    }
    return json;
}

// Stays 0 until the first call of Map1MB has built the map, so call that before comparing with
// this.
int g_map1MBGlyphs = 0;

const std::string& Map1MB() {
    // Built on the first call and kept until the process ends, so the benchmarks share one text
    // and can hold references to it. They make that call ahead of their loops, which keeps the
    // building out of the times.
    static const std::string map = MakeMap(1 << 20, &g_map1MBGlyphs);
    return map;
}

void BM_ParseJson(benchmark::State& state) {
    // Widened once, outside the timing, so the loop measures the parser alone. The throughput
    // below still counts the bytes of the narrow text, which keeps it comparable with the other
    // readers.
    const CString text = AnsiToWide(Map1MB());
    // Both readers are timed on the whole map: each is checked once to read every glyph.
    {
        CXmlDocument document;
        // ParseJson returns 0 on success. The root must have the single child "icons", with one
        // child per glyph; the order of the tests keeps children[0] from being touched when the
        // root is empty.
        if (document.ParseJson(text) != 0 || document.root.children.size() != 1 ||
            document.root.children[0]->children.size() != static_cast<size_t>(g_map1MBGlyphs)) {
            state.SkipWithError("ParseJson did not read the whole map");
            return;
        }
    }
    for (auto _ : state) {
        CXmlDocument document;
        benchmark::DoNotOptimize(document.ParseJson(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Map1MB().size()));
}
BENCHMARK(BM_ParseJson)->Unit(benchmark::kMillisecond);

void BM_RapidJsonDom(benchmark::State& state) {
    const std::string& text = Map1MB();
    {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        // HasMember comes before the indexing because RapidJSON asserts on a name that is not
        // there. MemberCount counts repeated keys separately, so it can equal the number of glyphs
        // written.
        if (document.HasParseError() || !document.HasMember("icons") ||
            document["icons"].MemberCount() != static_cast<rapidjson::SizeType>(g_map1MBGlyphs)) {
            state.SkipWithError("RapidJSON did not read the whole map");
            return;
        }
    }
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(document.HasParseError());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RapidJsonDom)->Unit(benchmark::kMillisecond);

void BM_NlohmannJsonDom(benchmark::State& state) {
    const std::string& text = Map1MB();
    for (auto _ : state) {
        // nlohmann::json keeps an object in a map with unique keys, so glyphs with the same code
        // collapse into one and the count used for the other two readers would not fit here.
        // Malformed text would throw.
        auto document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannJsonDom)->Unit(benchmark::kMillisecond);

// ParseJson including the file read and the Windows-1252 conversion.
void BM_LoadJsonFile(benchmark::State& state) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("lumifrost-bench-" + std::to_string(::getpid()) + ".json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the first load. The process id in its name keeps parallel runs apart.
    std::ofstream(file, std::ios::binary) << Map1MB();
    const CString path = CString::FromUtf8(file.string());
    for (auto _ : state) {
        CXmlDocument document;
        benchmark::DoNotOptimize(document.LoadJsonFile(path));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Map1MB().size()));
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadJsonFile)->Unit(benchmark::kMillisecond);

// A library folder with one map-file font of state.range(0) glyphs.
class CLibrary {
public:
    // Writes the map with decimal code points as keys: glyph 50 becomes "57394" (0xE000 + 50) with
    // the name "icon-50". The .ttf beside it holds one character and no font data, so this library
    // serves look-ups by name, not the reading of outlines.
    explicit CLibrary(int glyphs) {
        m_root =
            std::filesystem::temp_directory_path() / ("lumifrost-bench-lib-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root / "Bench Icons");
        std::string json = "{\"icons\": {";
        for (int i = 0; i < glyphs; ++i) {
            json += (i ? ", \"" : "\"") + std::to_string(0xE000 + i) + "\": {\"name\": \"icon-" +
                    std::to_string(i) + "\"}";
        }
        json += "}}";
        std::ofstream(m_root / "Bench Icons" / "bench-icons.json", std::ios::binary) << json;
        std::ofstream(m_root / "Bench Icons" / "bench-icons.ttf", std::ios::binary) << "x";
    }
    // Removes the whole folder. Its name depends only on the process id, so two libraries alive at
    // once would share it and the first to go would take the other's files along; keep to one at a
    // time.
    ~CLibrary() { std::filesystem::remove_all(m_root); }
    CString Folder() const { return CString::FromUtf8(m_root.string() + "/"); }

private:
    std::filesystem::path m_root;
};

void BM_GetIconFontGlyphUncached(benchmark::State& state) {
    const int glyphs = static_cast<int>(state.range(0));
    CLibrary library(glyphs);
    CKyvaneExtension object;
    object.SetFontLibraryFolder(library.Folder(), u"");
    // The middle entry of the map: "icon-500" of 1,000.
    const CString name = CString::FromUtf8("icon-" + std::to_string(glyphs / 2));
    for (auto _ : state) {
        // Emptied in each pass, so that a glyph kept from the pass before cannot answer this one.
        // The emptying is part of the time.
        object.glyphCache.RemoveAll();
        benchmark::DoNotOptimize(object.GetIconFontGlyph(u"Bench Icons", name));
    }
}
BENCHMARK(BM_GetIconFontGlyphUncached)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The cache holds state.range(0) glyphs; the one asked for was cached last, so the walk is longest.
void BM_GetIconFontGlyphCached(benchmark::State& state) {
    const int cached = static_cast<int>(state.range(0));
    CLibrary library(cached);
    CKyvaneExtension object;
    object.SetFontLibraryFolder(library.Folder(), u"");
    CString last;
    for (int i = 0; i < cached; ++i) {
        last = CString::FromUtf8("icon-" + std::to_string(i));
        // The key is the font name, a bar and the glyph name, as in "Bench Icons|icon-99". It must
        // match the key GetIconFontGlyph looks for, or the loop would time the uncached path. The
        // glyphs share one value, since only the keys matter to the search.
        object.glyphCache.SetAt(CString(u"Bench Icons|") + last, u"\uE000");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(object.GetIconFontGlyph(u"Bench Icons", last));
    }
}
BENCHMARK(BM_GetIconFontGlyphCached)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kNanosecond);

} // namespace
