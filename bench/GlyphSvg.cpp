// GetIconSVG per call, beside what every call must do anyway: open the font file as a
// FreeType face. The difference is the layout, outline and writing work of one icon.

#include "GdiPlus.h"
#include "KyvaneExtension.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <string>

namespace {

std::string FontAwesomeFolder() {
    for (std::string dir : {std::string(LUMIFROST_SOURCE_DIR) + "/node_modules/font-awesome/fonts/",
                            std::string("/usr/share/fonts-font-awesome/fonts/")}) {
        if (std::filesystem::is_regular_file(dir + "fontawesome-webfont.ttf")) {
            return dir;
        }
    }
    return {};
}

void IconSvg(benchmark::State& state, const char16_t* name) {
    std::string folder = FontAwesomeFolder();
    if (folder.empty()) {
        state.SkipWithError("fontawesome-webfont.ttf not found");
        return;
    }
    CKyvaneExtension object;
    object.SetFontLibraryFolder(u"", CString::FromUtf8(folder));
    object.iconFontFamily = u"Font Awesome";
    size_t bytes = 0;
    for (auto _ : state) {
        CString data = object.GetIconSVG(name);
        bytes = static_cast<size_t>(data.GetLength());
        benchmark::DoNotOptimize(data);
    }
    state.counters["chars"] = static_cast<double>(bytes);
}

void BM_GetIconSVG_FontAwesome_Glass(benchmark::State& state) {
    IconSvg(state, u"glass");
}
// One of the font's largest outlines.
void BM_GetIconSVG_FontAwesome_Android(benchmark::State& state) {
    IconSvg(state, u"android");
}

void BM_FreeTypeOpenFace_FontAwesome(benchmark::State& state) {
    std::string file = FontAwesomeFolder() + "fontawesome-webfont.ttf";
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    for (auto _ : state) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
            state.SkipWithError("cannot open the face");
            break;
        }
        benchmark::DoNotOptimize(face->num_glyphs);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

// The private collection of one file, made and released, as each GetIconSVG call does.
void BM_PrivateFontCollection_FontAwesome(benchmark::State& state) {
    CString file = CString::FromUtf8(FontAwesomeFolder() + "fontawesome-webfont.ttf");
    for (auto _ : state) {
        GpFontCollection* collection = nullptr;
        GdipNewPrivateFontCollection(&collection);
        GdipPrivateAddFontFile(collection, file);
        GdipDeletePrivateFontCollection(&collection);
    }
}

} // namespace

BENCHMARK(BM_GetIconSVG_FontAwesome_Glass);
BENCHMARK(BM_GetIconSVG_FontAwesome_Android);
BENCHMARK(BM_FreeTypeOpenFace_FontAwesome);
BENCHMARK(BM_PrivateFontCollection_FontAwesome);
