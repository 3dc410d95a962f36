// The designer preview painted at 640 × 440 into a raster device context, per call,
// beside one FillRect of the whole rectangle: the cost of touching every pixel once.

#include "DeviceContextRaster.h"
#include "KyvaneExtension.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {
void EnsureApplication() {
    if (!QCoreApplication::instance()) {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "bench_PreviewDraw";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
}

constexpr RECT kRect{0, 0, 640, 440};

void BM_Draw(benchmark::State& state) {
    EnsureApplication();
    const int dpi = static_cast<int>(state.range(0));
    CKyvaneExtension object;
    QImage image = CreateRasterImage(kRect.right, kRect.bottom, dpi);
    CRasterDC dc(&image, dpi);
    for (auto _ : state) {
        object.Draw(&dc, &kRect);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Draw)->Arg(96)->Arg(144)->Unit(benchmark::kMicrosecond);

// A repaint after a setting changed (here the accent colour, a new one each time): nothing
// painted before can be put back, every call paints the picture afresh.
void BM_DrawChanged(benchmark::State& state) {
    EnsureApplication();
    const int dpi = static_cast<int>(state.range(0));
    CKyvaneExtension object;
    QImage image = CreateRasterImage(kRect.right, kRect.bottom, dpi);
    CRasterDC dc(&image, dpi);
    COLORREF colour = 0;
    for (auto _ : state) {
        object.accentPrimaryColor = colour = (colour + 0x010307) & 0xFFFFFF;
        object.Draw(&dc, &kRect);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawChanged)->Arg(96)->Unit(benchmark::kMicrosecond);

// A repaint while the object is being resized, a new width each time for a hundred paints:
// no figure has been seen at its size before, so none of its pixels is known ahead.
void BM_DrawResized(benchmark::State& state) {
    EnsureApplication();
    const int dpi = static_cast<int>(state.range(0));
    CKyvaneExtension object;
    QImage image = CreateRasterImage(kRect.right, kRect.bottom, dpi);
    CRasterDC dc(&image, dpi);
    int step = 0;
    for (auto _ : state) {
        const RECT rect{0, 0, kRect.right - step, kRect.bottom};
        step = (step + 1) % 100;
        object.Draw(&dc, &rect);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawResized)->Arg(96)->Unit(benchmark::kMicrosecond);

void BM_FillWholeRect(benchmark::State& state) {
    EnsureApplication();
    const int dpi = static_cast<int>(state.range(0));
    QImage image = CreateRasterImage(kRect.right, kRect.bottom, dpi);
    CRasterDC dc(&image, dpi);
    HBRUSH brush = CreateSolidBrush(0x0D0A0A);
    for (auto _ : state) {
        FillRect(&dc, &kRect, brush);
    }
    DeleteObject(brush);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillWholeRect)->Arg(96)->Arg(144)->Unit(benchmark::kMicrosecond);

// As a host would do it on each repaint: a fresh image and DC around the call.
void BM_DrawWithFreshDc(benchmark::State& state) {
    EnsureApplication();
    CKyvaneExtension object;
    for (auto _ : state) {
        QImage image = CreateRasterImage(kRect.right, kRect.bottom);
        CRasterDC dc(&image);
        object.Draw(&dc, &kRect);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DrawWithFreshDc)->Unit(benchmark::kMicrosecond);
} // namespace
