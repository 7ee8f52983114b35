// The raster engine on full-HD pictures: BitBlt SRCCOPY and PATINVERT, StretchBlt, each through
// the fast paths (argument 0) and the general ROP3 path (argument 1).
#include <benchmark/benchmark.h>

#include "gdi/gdi_state.h"
#include "internal/gdi_internal.h"
#include "scoped_system.h"

namespace {

// Times whole-picture blits between memory bitmaps, without a window. Each benchmark first sets up
// a ScopedSystem, then picks the path with set_path and creates its Canvas objects, which are
// destroyed before the system because locals go in reverse order. The setup stays outside the
// timed loop.
constexpr int kWidth = 1920, kHeight = 1080;

// A memory DC holding a bitmap of its own, for the length of a benchmark.
struct Canvas {
    // Initialised before the constructor body runs, which needs it for SelectObject.
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bitmap;
    HGDIOBJ old;
    Canvas(int width, int height) {
        win16::PixelBuffer pixels(width, height);
        // A repeatable noise pattern cut to 24 bits: index 0 gives 0 and index 1 gives 0x3779B1.
        for (size_t i = 0; i < pixels.pixels.size(); ++i) pixels.pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
        bitmap = win16::gdi::create_bitmap(std::move(pixels));
        old = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        // The bitmap has to leave the DC before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void set_path(const benchmark::State& state) { win16::gdi::state().generic_rops = state.range(0) != 0; }

void BM_BitBltSrcCopy(benchmark::State& state) {
    win16::testing::ScopedSystem system(kWidth, kHeight);
    set_path(state);
    Canvas source(kWidth, kHeight), target(kWidth, kHeight);
    for (auto _ : state) BitBlt(target.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
    // Counts pixels, 2,073,600 per blit, so the rate reads as pixels per second.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_BitBltPatInvert(benchmark::State& state) {
    win16::testing::ScopedSystem system(kWidth, kHeight);
    set_path(state);
    Canvas target(kWidth, kHeight);
    SelectObject(target.dc, GetStockObject(WHITE_BRUSH));
    // PATINVERT combines only brush and target, so no source DC is needed. With white it flips all
    // the colour bits, and every second pass restores the picture.
    for (auto _ : state) BitBlt(target.dc, 0, 0, kWidth, kHeight, HDC(), 0, 0, PATINVERT);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_StretchBltDoubling(benchmark::State& state) {
    win16::testing::ScopedSystem system(kWidth, kHeight);
    set_path(state);
    // The source is 960 x 540, so each of its pixels fills a 2 x 2 block.
    Canvas source(kWidth / 2, kHeight / 2), target(kWidth, kHeight);
    for (auto _ : state)
        StretchBlt(target.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, kWidth / 2, kHeight / 2, SRCCOPY);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_StretchBltMirrored(benchmark::State& state) {
    win16::testing::ScopedSystem system(kWidth, kHeight);
    set_path(state);
    Canvas source(kWidth, kHeight), target(kWidth, kHeight);
    // Starting at x = 1920 with width -1920 fills columns 1919 down to 0, which mirrors the
    // source.
    for (auto _ : state)
        StretchBlt(target.dc, kWidth, 0, -kWidth, kHeight, source.dc, 0, 0, kWidth, kHeight, SRCINVERT);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

}  // namespace

// Each benchmark runs twice, as generic:0 and generic:1, so the two paths can be compared.
BENCHMARK(BM_BitBltSrcCopy)->ArgName("generic")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitBltPatInvert)->ArgName("generic")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchBltDoubling)->ArgName("generic")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchBltMirrored)->ArgName("generic")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
