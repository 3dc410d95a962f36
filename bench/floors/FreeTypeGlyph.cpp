// What any glyph-outline writer must do at least, with FreeType alone: the face already
// open, look up the glyph, load its outline in font units and walk every segment.
// bench_GlyphSvg measures GetIconSVG for the same glyphs beside this.

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Returns the full path from the first folder that has the font, the npm package before the
// system's, or an empty string if neither does.
std::string FontAwesomeFile() {
    for (std::string dir : {std::string(LUMIFROST_SOURCE_DIR) + "/node_modules/font-awesome/fonts/",
                            std::string("/usr/share/fonts-font-awesome/fonts/")}) {
        if (std::filesystem::is_regular_file(dir + "fontawesome-webfont.ttf")) {
            return dir + "fontawesome-webfont.ttf";
        }
    }
    return {};
}

// Receives the outline from FT_Outline_Decompose. The callbacks are static because FreeType takes
// plain C function pointers; the user pointer carries the object instead. Control points are
// stored as well, so a line adds one point, a conic curve two and a cubic three. A nonzero return
// would stop the walk.
struct CPoints {
    std::vector<FT_Vector> points;
    static int MoveTo(const FT_Vector* to, void* user) { return Add(user, *to); }
    static int LineTo(const FT_Vector* to, void* user) { return Add(user, *to); }
    static int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
        Add(user, *c);
        return Add(user, *to);
    }
    static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        Add(user, *c1);
        Add(user, *c2);
        return Add(user, *to);
    }
    static int Add(void* user, FT_Vector p) {
        static_cast<CPoints*>(user)->points.push_back(p);
        return 0;
    }
};

void LoadAndDecompose(benchmark::State& state, FT_ULong code) {
    const std::string file = FontAwesomeFile();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The order matters: the face needs the library, and the library is only started once a path
    // is known.
    if (file.empty() || FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, file.c_str(), 0, &face) != 0) {
        state.SkipWithError("fontawesome-webfont.ttf not found");
        return;
    }
    // The braces also zero the shift and delta fields, so the coordinates arrive unchanged.
    FT_Outline_Funcs funcs{};
    funcs.move_to = &CPoints::MoveTo;
    funcs.line_to = &CPoints::LineTo;
    funcs.conic_to = &CPoints::ConicTo;
    funcs.cubic_to = &CPoints::CubicTo;
    // Kept outside the loop: clear leaves the capacity in place, so later passes store their
    // points without allocating.
    CPoints sink;
    for (auto _ : state) {
        sink.points.clear();
        FT_UInt glyph = FT_Get_Char_Index(face, code);
        // FT_LOAD_NO_SCALE yields font units without hinting and needs no character size set
        // beforehand. The outline belongs to the face's glyph slot and lasts until the next load.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0 ||
            FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0) {
            state.SkipWithError("glyph did not load");
            break;
        }
        benchmark::DoNotOptimize(sink.points.data());
    }
    state.counters["points"] = static_cast<double>(sink.points.size());
    // The face goes first, because FT_Done_FreeType destroys the faces still open and would leave
    // this pointer dangling.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void BM_FreeTypeLoadDecompose_FontAwesome_Glass(benchmark::State& state) {
    LoadAndDecompose(state, 0xF000);
}
void BM_FreeTypeLoadDecompose_FontAwesome_Android(benchmark::State& state) {
    LoadAndDecompose(state, 0xF17B);
}

} // namespace

BENCHMARK(BM_FreeTypeLoadDecompose_FontAwesome_Glass);
BENCHMARK(BM_FreeTypeLoadDecompose_FontAwesome_Android);
