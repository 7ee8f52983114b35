// The image view's painting on full HD: a 1920 x 1080 client area repainted from a 1920 x 1080
// picture at each zoom, and a one-line scroll at 400 % (ScrollWindow, then the uncovered strip
// painted), each in milliseconds per frame and as a ratio to a plain BitBlt copy of as many
// pixels. The scroll's paint must cost in proportion to its strip, not to the window.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "imaging.h"
#include "scoped_system.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kLine = kHeight / 4;  // the view's line step: a quarter of the client height

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

HBITMAP noisy_bitmap(int width, int height) {
    std::vector<uint32_t> bits(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    return CreateBitmap(width, height, 1, 32, bits.data());
}

// Mean milliseconds of a call, after one run to warm the caches.
template <typename F>
double mean_ms(F&& call, int runs) {
    call();
    auto start = Clock::now();
    for (int i = 0; i < runs; ++i) call();
    return ms_since(start) / runs;
}

// Milliseconds for a plain SRCCOPY of width x height between two memory DCs.
double plain_copy_ms(int width, int height) {
    HBITMAP from = noisy_bitmap(kWidth, kHeight), to = noisy_bitmap(kWidth, kHeight);
    HDC source = CreateCompatibleDC(HDC()), target = CreateCompatibleDC(HDC());
    HGDIOBJ old_source = SelectObject(source, from), old_target = SelectObject(target, to);
    double ms = mean_ms([&] { BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY); }, 30);
    SelectObject(source, old_source);
    SelectObject(target, old_target);
    DeleteDC(source);
    DeleteDC(target);
    DeleteObject(from);
    DeleteObject(to);
    return ms;
}

// A borderless window whose client area is the view: it paints the picture the way the program's
// view does, at a zoom and a vertical position.
class ViewScene {
public:
    explicit ViewScene(float zoom) : zoom_(zoom) {
        picture_ = noisy_bitmap(kWidth, kHeight);
        WNDCLASS wc{};
        wc.lpfnWndProc = &ViewScene::proc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        wc.lpszClassName = "BenchView";
        RegisterClass(&wc);
        current() = this;
        hwnd_ = CreateWindow("BenchView", "", WS_POPUP, 0, 0, kWidth, kHeight, HWND(), HMENU(), HINSTANCE(), nullptr);
        ShowWindow(hwnd_, SW_SHOW);
        UpdateWindow(hwnd_);
    }
    ~ViewScene() {
        DestroyWindow(hwnd_);
        UnregisterClass("BenchView", HINSTANCE());
        DeleteObject(picture_);
        current() = nullptr;
    }
    ViewScene(const ViewScene&) = delete;
    ViewScene& operator=(const ViewScene&) = delete;

    HWND hwnd() const { return hwnd_; }
    void repaint() {
        InvalidateRect(hwnd_, nullptr, FALSE);
        UpdateWindow(hwnd_);
    }
    // What the view's scrolling does for one step of delta rows.
    void scroll(int delta) {
        vpos_ += delta;
        ScrollWindow(hwnd_, 0, -delta, nullptr, nullptr);
        UpdateWindow(hwnd_);
    }

private:
    static ViewScene*& current() {
        static ViewScene* scene = nullptr;
        return scene;
    }

    void paint() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        RECT dst, src;
        GetClientRect(hwnd_, &dst);
        auto unzoomed = [&](int v) { return static_cast<int16_t>(static_cast<float>(v) / zoom_); };
        src.left = 0;
        src.top = unzoomed(vpos_);
        src.right = unzoomed(dst.right);
        src.bottom = unzoomed(vpos_ + dst.bottom);
        if (src.right > kWidth) {
            src.right = kWidth;
            dst.right = static_cast<int16_t>(kWidth * zoom_);
        }
        if (src.bottom > kHeight) {
            src.bottom = static_cast<int16_t>(src.top + kHeight);
            dst.bottom = static_cast<int16_t>(kHeight * zoom_);
        }
        DrawBitmapRect(dc, &dst, picture_, &src, HPALETTE());
        EndPaint(hwnd_, &ps);
    }

    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PAINT && current()) {
            current()->paint();
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }

    float zoom_;
    int vpos_ = 0;
    HBITMAP picture_;
    HWND hwnd_;
};

void BM_RepaintClient(benchmark::State& state) {
    win16::testing::ScopedSystem system(kWidth, kHeight);
    float zoom = static_cast<float>(state.range(0)) / 100.0f;
    ViewScene scene(zoom);
    auto start = Clock::now();
    for (auto _ : state) scene.repaint();
    double per_frame = ms_since(start) / static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = per_frame;
    state.counters["x_copy"] = per_frame / plain_copy_ms(kWidth, kHeight);
}

// One line down, one line up, and so on: each frame moves the client area and paints the strip.
void BM_ScrollOneLineAt400(benchmark::State& state) {
    win16::testing::ScopedSystem system(kWidth, kHeight);
    ViewScene scene(4.0f);
    int direction = 1;
    auto start = Clock::now();
    for (auto _ : state) {
        scene.scroll(direction * kLine);
        direction = -direction;
    }
    double per_frame = ms_since(start) / static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = per_frame;
    state.counters["x_copy_strip"] = per_frame / plain_copy_ms(kWidth, kLine);
    state.counters["x_copy_window"] = per_frame / plain_copy_ms(kWidth, kHeight);
    state.counters["x_full_repaint"] = per_frame / mean_ms([&] { scene.repaint(); }, 10);
}

// Only the strip's paint, without moving the rest: what a scroll adds to the move itself.
void BM_PaintStripAt400(benchmark::State& state) {
    win16::testing::ScopedSystem system(kWidth, kHeight);
    ViewScene scene(4.0f);
    RECT strip{0, kHeight - kLine, kWidth, kHeight};
    auto start = Clock::now();
    for (auto _ : state) {
        InvalidateRect(scene.hwnd(), &strip, TRUE);
        UpdateWindow(scene.hwnd());
    }
    double per_frame = ms_since(start) / static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = per_frame;
    state.counters["x_copy_strip"] = per_frame / plain_copy_ms(kWidth, kLine);
    // In proportion to the strip: this should stay near the strip's share of the window.
    state.counters["x_full_repaint"] = per_frame / mean_ms([&] { scene.repaint(); }, 10);
    state.counters["strip_share"] = static_cast<double>(kLine) / kHeight;
}

}  // namespace

BENCHMARK(BM_RepaintClient)->ArgName("zoom_percent")->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneLineAt400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintStripAt400)->Unit(benchmark::kMillisecond);
