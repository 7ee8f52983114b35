// MakeDibFormat on a 1920 x 1080 picture at each format: a screenshot-like one (200 colours,
// exact at 8 bits, quantised below) and a photo-like one (quantised at every palette depth).
// Reports the DIB's size in bytes next to the time.
#include <benchmark/benchmark.h>

#include "../tests/unit/test_dib_support.h"
#include "imaging.h"
#include "scoped_system.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

struct Format {
    int bits;
    uint32_t compression;
};
constexpr Format kFormats[] = {{1, BI_RGB}, {4, BI_RGB}, {4, BI_RLE4}, {8, BI_RGB}, {8, BI_RLE8}, {24, BI_RGB}};

void run(benchmark::State& state, const kapt::TruePicture& picture) {
    win16::testing::ScopedSystem system(kWidth, kHeight);
    const Format f = kFormats[state.range(0)];
    dib_test::Bitmap bitmap(picture);
    size_t bytes = 0;
    for (auto _ : state) {
        HDIB dib = MakeDibFormat(bitmap.get(), static_cast<WORD>(f.bits), f.compression, HPALETTE());
        bytes = GlobalSize(dib);
        FreeDib(dib);
    }
    static const char* names[] = {"RGB", "RLE8", "RLE4"};
    state.SetLabel(std::to_string(f.bits) + " bits " + names[f.compression]);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_MakeDibScreenshot(benchmark::State& state) {
    static const kapt::TruePicture picture = dib_test::screenshot(kWidth, kHeight, 200);
    run(state, picture);
}

void BM_MakeDibPhoto(benchmark::State& state) {
    static const kapt::TruePicture picture = dib_test::photo(kWidth, kHeight);
    run(state, picture);
}

}  // namespace

BENCHMARK(BM_MakeDibScreenshot)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeDibPhoto)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
