// The parts of the x11 driver that serve Wayland sessions and need no compositor to be tested:
// sway's tree read into windows (and our floating ones floated again), and the screenshot file a portal hands over, read as untrusted.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "x11/screenshot_file.h"
#include "x11/sway_floating.h"
#include "x11/sway_tree.h"

namespace {

using win16::driver::Rect;
using win16::driver::x11::read_screenshot_file;
using win16::driver::x11::ScreenshotFileLimits;
using win16::driver::x11::floating_frame;
using win16::driver::x11::refloat_command;
using win16::driver::x11::sway_views;
using win16::driver::x11::SwayView;

// --- sway's tree

// A view as sway describes it; rect and window_rect as sway gives them, deco_rect relative to
// the enclosing node.
std::string view_json(int id, const char* shell, const char* name, const char* rect,
                      const char* extra = "") {
    // Shell and name are pasted in unescaped, so they must not hold quotes or backslashes. A
    // non-empty extra follows the last member directly and must therefore begin with its own
    // comma, as in ,"window":77.
    return std::string(R"({"id":)") + std::to_string(id) + R"(,"type":"floating_con","pid":100,"shell":")" +
           shell + R"(","name":")" + name + R"(","visible":true,"focused":false,"fullscreen_mode":0,)" +
           R"("rect":)" + rect + R"(,"window_rect":{"x":2,"y":0,"width":96,"height":48},)" +
           R"("deco_rect":{"x":0,"y":0,"width":0,"height":0},"nodes":[],"floating_nodes":[])" + extra + "}";
}

// A tree with one output showing workspace "1" at (0,0), and workspace "2" hidden.
std::string tree_json(const std::string& floating, const std::string& tiled = "",
                      const std::string& hidden = "") {
    // Each argument is a comma-joined list of views or empty. What is passed as hidden still says
    // "visible":true, since view_json fixes that flag, so such a view can be left out on account
    // of the output's current_workspace but not of its own flag.
    return R"({"id":1,"type":"root","rect":{"x":0,"y":0,"width":1280,"height":720},"nodes":[
      {"id":2,"type":"output","name":"__i3","nodes":[]},
      {"id":3,"type":"output","name":"HEADLESS-1","current_workspace":"1","rect":{"x":0,"y":0,"width":1280,"height":720},"nodes":[
        {"id":4,"type":"workspace","name":"1","rect":{"x":0,"y":0,"width":1280,"height":720},
         "nodes":[)" + tiled + R"(],"floating_nodes":[)" + floating + R"(]},
        {"id":5,"type":"workspace","name":"2","rect":{"x":0,"y":0,"width":1280,"height":720},
         "nodes":[],"floating_nodes":[)" + hidden + R"(]}]}]})";
}

// Keeps the order of the views, so a comparison with a list of ids checks the stacking order as
// well as which windows are present.
std::vector<int64_t> ids(const std::vector<SwayView>& views) {
    std::vector<int64_t> out;
    for (const auto& v : views) out.push_back(v.id);
    return out;
}

// Sway gives x, y, width and height, while Rect holds left, top, right and bottom: this one
// becomes {10, 20, 110, 70}. kRectB covers 50..150 by 40..90 and so overlaps it.
constexpr const char* kRectA = R"({"x":10,"y":20,"width":100,"height":50})";
constexpr const char* kRectB = R"({"x":50,"y":40,"width":100,"height":50})";

TEST(SwayTree, FloatingWindowsTopMostFirstAndOnlyTheShownWorkspace) {
    // Window 11 comes after 10 in floating_nodes and is expected before it: the last floating node
    // is the topmost. The tiled window 12 comes after both, and 13 on workspace "2" is absent.
    const auto views = sway_views(tree_json(
        view_json(10, "xdg_shell", "below", kRectA) + "," + view_json(11, "xwayland", "above", kRectB),
        view_json(12, "xdg_shell", "tiled", R"({"x":0,"y":0,"width":640,"height":720})"),
        view_json(13, "xdg_shell", "hidden", kRectA)));
    EXPECT_EQ(ids(views), (std::vector<int64_t>{11, 10, 12}));
    // The expectation on the ids lets the test run on when it fails, so the size is asserted
    // before the views are indexed.
    ASSERT_EQ(views.size(), 3u);
    EXPECT_FALSE(views[0].native) << "an X window through XWayland";
    EXPECT_TRUE(views[1].native);
    EXPECT_EQ(views[1].title, "below");
    // The right edge is 10 + 100 = 110 and the bottom 20 + 50 = 70; the empty deco_rect adds
    // nothing to the frame.
    EXPECT_EQ(views[1].frame, (Rect{10, 20, 110, 70}));
    // window_rect is relative to rect: left 10 + 2 = 12, right 12 + 96 = 108, top 20 + 0 = 20,
    // bottom 20 + 48 = 68.
    EXPECT_EQ(views[1].client, (Rect{12, 20, 108, 68})) << "window_rect is inside rect";
}

TEST(SwayTree, AFullscreenWindowIsAboveTheFloatingOnes) {
    // This view goes into the tiled list, where it would normally come after window 21;
    // fullscreen_mode 1 is what lifts it to the front. It also has no floating_nodes member, which
    // must be accepted.
    const std::string fullscreen =
        R"({"id":20,"type":"con","pid":7,"shell":"xdg_shell","name":"full","visible":true,"fullscreen_mode":1,
           "rect":{"x":0,"y":0,"width":1280,"height":720},"window_rect":{"x":0,"y":0,"width":1280,"height":720},
           "deco_rect":{"x":0,"y":0,"width":0,"height":0},"nodes":[]})";
    const auto views = sway_views(tree_json(view_json(21, "xdg_shell", "floating", kRectA), fullscreen));
    EXPECT_EQ(ids(views), (std::vector<int64_t>{20, 21}));
}

// The title bar lies outside rect, measured from the enclosing node: a window in a split
// container at (640,0) with its bar at (0,0) of that container.
TEST(SwayTree, TheFrameTakesInTheTitleBarMeasuredFromTheEnclosingNode) {
    // The bar is 640x25 at (0,0) of the container, thus 640..1280 by 0..25 on the screen. Joined
    // with rect, 640..1280 by 25..720, it gives the frame {640, 0, 1280, 720}. Measured from the
    // workspace instead, the bar would pull the left edge to 0.
    const std::string split =
        R"({"id":30,"type":"con","layout":"splitv","rect":{"x":640,"y":0,"width":640,"height":720},"nodes":[
           {"id":31,"type":"con","pid":9,"shell":"xdg_shell","name":"t","visible":true,"fullscreen_mode":0,
            "rect":{"x":640,"y":25,"width":640,"height":695},"window_rect":{"x":0,"y":0,"width":640,"height":695},
            "deco_rect":{"x":0,"y":0,"width":640,"height":25},"nodes":[]}]})";
    const auto views = sway_views(tree_json("", split));
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].frame, (Rect{640, 0, 1280, 720}));
    // The client area starts under the bar at 25 and ends at 25 + 695 = 720, so the bar counts for
    // the frame but not for the client.
    EXPECT_EQ(views[0].client, (Rect{640, 25, 1280, 720}));
}

// Whatever is not as sway sends it gives no window, never a wrong one.
TEST(SwayTree, MalformedInputGivesNoWindows) {
    const std::string good = view_json(40, "xdg_shell", "ok", kRectA);
    // The first four cases spoil the tree itself, the others a single value of a view in an
    // otherwise good tree. The coordinate 1e12 is a valid JSON number that does not fit 32 bits,
    // so it has to be range-checked before it is narrowed.
    const struct {
        const char* name;
        std::string json;
    } cases[] = {
        {"not JSON", "{\"id\":"},
        {"an array", "[1,2,3]"},
        {"no nodes", R"({"id":1})"},
        {"nodes not a list", R"({"id":1,"nodes":{"a":1}})"},
        {"rect not an object", tree_json(view_json(41, "xdg_shell", "x", "[1,2]"))},
        {"width a string", tree_json(view_json(42, "xdg_shell", "x", R"({"x":1,"y":1,"width":"9","height":9})"))},
        {"negative height", tree_json(view_json(43, "xdg_shell", "x", R"({"x":1,"y":1,"width":9,"height":-9})"))},
        {"huge coordinate", tree_json(view_json(44, "xdg_shell", "x", R"({"x":1e12,"y":1,"width":9,"height":9})"))},
        {"no shell", tree_json(view_json(45, "", "x", kRectA))},
    };
    for (const auto& c : cases) EXPECT_TRUE(sway_views(c.json).empty()) << c.name;
    // Nesting deeper than any real tree is not followed.
    std::string deep = good;
    // Each turn wraps the tree so far in one more container, which leaves the good view 200 levels
    // down, inside ids 1000 to 1199.
    for (int i = 0; i < 200; ++i) deep = R"({"id":)" + std::to_string(1000 + i) + R"(,"type":"con","nodes":[)" + deep + "]}";
    EXPECT_TRUE(sway_views(tree_json("", deep)).empty());
    // The control for all the cases above: a reader that returned nothing for any input would pass
    // them too.
    EXPECT_EQ(sway_views(tree_json(good)).size(), 1u) << "the well-formed tree does give its window";
}

// --- our windows floated again after a hide

constexpr uint32_t kOurWindow = 4194316;

// Our X window's view, floating or tiled, at rect.
std::string our_view(bool floating, const char* rect) {
    // The number in the JSON must stay equal to kOurWindow, or the tests below would look for a
    // window that is not in the tree.
    std::string json = view_json(50, "xwayland", "Pictavo", rect, R"(,"window":4194316)");
    // The 12 is the length of "floating_con". The first match is the type member, as nothing but
    // the id stands before it. A caller asking for a tiled view must also pass the result in the
    // tiled list.
    if (!floating) json.replace(json.find("floating_con"), 12, "con");
    return json;
}

TEST(SwayFloating, OnlyAFloatingViewOfThatXWindowHasAFrameToKeep) {
    EXPECT_EQ(floating_frame(sway_views(tree_json(our_view(true, kRectA))), kOurWindow),
              (Rect{10, 20, 110, 70}));
    EXPECT_FALSE(floating_frame(sway_views(tree_json("", our_view(false, kRectA))), kOurWindow))
        << "a tiled window is left to sway";
    // The same floating view, asked for under the next window number: a floating window that
    // belongs to somebody else is not ours to keep.
    EXPECT_FALSE(floating_frame(sway_views(tree_json(our_view(true, kRectA))), kOurWindow + 1));
    // This view carries our very number but has the xdg_shell shell, so a match on "window" alone
    // would wrongly accept it.
    const std::string native = view_json(51, "xdg_shell", "foot", kRectA, R"(,"window":4194316)");
    EXPECT_FALSE(floating_frame(sway_views(tree_json(native)), kOurWindow)) << "no X window";
    // A string, a negative number and 2^40, which is beyond a 32-bit window id. The view itself is
    // still listed, with x_window 0, which is None in X and names no window.
    for (const char* window : {R"("4194316")", "-1", "1099511627776"}) {
        const std::string odd = view_json(52, "xwayland", "x", kRectA, (std::string(R"(,"window":)") + window).c_str());
        const auto views = sway_views(tree_json(odd));
        ASSERT_EQ(views.size(), 1u) << window;
        EXPECT_EQ(views[0].x_window, 0u) << window;
    }
}

TEST(SwayFloating, TheViewShownAgainIsFloatedBackUnlessItAlreadyFloatsThere) {
    // In sway's terms this frame is 1150 - 700 = 450 wide and 645 - 300 = 345 high, the numbers in
    // the expected command.
    const Rect frame{700, 300, 1150, 645};
    // Floating is enabled first because the size and the absolute position are meant for a
    // floating window. Commas join the steps, as sway keeps the [id=...] criteria across a comma
    // but drops them after a semicolon.
    const std::string expected =
        "[id=4194316] floating enable, resize set width 450 px height 345 px, "
        "move absolute position 700 px 300 px";
    // The first two differ from the frame in state or place and need the command. The third gives
    // 700 + 450 = 1150 and 300 + 345 = 645, the frame exactly. The last tree holds only X window
    // 77, so there is nothing to address yet.
    const struct {
        const char* name;
        std::string tree;
        bool command;
    } cases[] = {
        {"tiled over the output", tree_json("", our_view(false, R"({"x":0,"y":0,"width":1280,"height":720})")), true},
        {"floating elsewhere", tree_json(our_view(true, kRectA)), true},
        {"floating where it was", tree_json(our_view(true, R"({"x":700,"y":300,"width":450,"height":345})")), false},
        {"not shown yet", tree_json(view_json(53, "xwayland", "other", kRectA, R"(,"window":77)")), false},
    };
    for (const auto& c : cases) {
        const auto command = refloat_command(sway_views(c.tree), kOurWindow, frame);
        EXPECT_EQ(command.has_value(), c.command) << c.name;
        // The expectation above does not stop the test, so the value is read only when there is
        // one.
        if (command) {
            EXPECT_EQ(*command, expected) << c.name;
        }
    }
}

// --- the portal's screenshot file

class ScreenshotFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/pictavo-shot.XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A 3x2 PNG with known pixels (alpha dropped on reading).
    std::string write_png(const std::string& name) {
        // Two rows of three pixels, in the order R, G, B, A. The fifth pixel is fully transparent
        // yet has the colour 250, 251, 252: blending or premultiplying by alpha would lose it,
        // while dropping alpha keeps it.
        const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                1, 2, 3, 128, 250, 251, 252, 0, 9, 8, 7, 255};
        // libpng's simplified API wants the structure zeroed and its version set before use. In
        // the write call, the zero row stride means that the rows are packed without padding.
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        png.width = 3;
        png.height = 2;
        png.format = PNG_FORMAT_RGBA;
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, rgba, 0, nullptr));
        return path;
    }
    std::string write_bytes(const std::string& name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string dir;
};

TEST_F(ScreenshotFile, APngOfOursIsReadAndRemoved) {
    const std::string path = write_png("shot one.png");
    std::string error;
    // Escapes in the URI are decoded.
    const auto image = read_screenshot_file("file://" + dir + "/shot%20one.png", error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    // Pixels are 0xRRGGBB, row by row: 1, 2, 3 with alpha 128 becomes 0x010203.
    EXPECT_EQ(image->pixels, (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0x010203, 0xFAFBFC, 0x090807}));
    EXPECT_FALSE(std::filesystem::exists(path)) << "the file was made for this one read";
}

TEST_F(ScreenshotFile, WhatIsNotAPlainLocalPngOfOursIsRefused) {
    // A valid picture, so the cases that point at it can be refused only for their scheme, host or
    // link and not for its content.
    const std::string png = write_png("real.png");
    const std::string link = dir + "/link.png";
    ASSERT_EQ(symlink(png.c_str(), link.c_str()), 0);
    const std::string fifo = dir + "/fifo.png";
    // Nothing ever writes to this pipe. A plain blocking open for reading would wait for a writer
    // without end, so the refusal has to come without such a wait.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = write_bytes("text.png", "not a picture at all");
    const std::string truncated = write_bytes("cut.png", std::string("\x89PNG\r\n\x1a\n", 8) + "\0\0\0\rIHDR");
    const struct {
        const char* name;
        std::string uri;
    } cases[] = {
        {"another scheme", "http://localhost" + png},
        {"a remote host", "file://elsewhere" + png},
        {"a relative name", "file:real.png"},
        {"a missing file", "file://" + dir + "/missing.png"},
        {"a symbolic link", "file://" + link},
        {"a named pipe", "file://" + fifo},
        {"a directory", "file://" + dir},
        {"not a PNG", "file://" + text},
        {"a cut PNG", "file://" + truncated},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a message left by an earlier refusal cannot pass for
        // this one.
        std::string error;
        EXPECT_FALSE(read_screenshot_file(c.uri, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // The picture was also named by the URIs with another scheme and a remote host, so a refusal
    // must not delete the file the way a successful read does.
    EXPECT_TRUE(std::filesystem::exists(png)) << "the link's target is left alone";
}

TEST_F(ScreenshotFile, ASizeBeyondTheLimitsIsRefused) {
    std::string error;
    // Each block lowers one limit and leaves the others at their defaults, so the refusal is down
    // to that limit. The PNG signature and header chunk alone take 33 bytes, more than the 16
    // allowed here.
    ScreenshotFileLimits small_file;
    small_file.max_bytes = 16;
    EXPECT_FALSE(read_screenshot_file("file://" + write_png("a.png"), error, small_file));
    ScreenshotFileLimits small_picture;
    // The width of 3 exceeds 2 while the height of 2 does not: one side too long is enough. The
    // message must name the size that was found.
    small_picture.max_side = 2;
    EXPECT_FALSE(read_screenshot_file("file://" + write_png("b.png"), error, small_picture));
    EXPECT_NE(error.find("3x2"), std::string::npos) << error;
    ScreenshotFileLimits few_pixels;
    // 3 x 2 = 6 pixels, one more than allowed.
    few_pixels.max_pixels = 5;
    EXPECT_FALSE(read_screenshot_file("file://" + write_png("c.png"), error, few_pixels));
    // The control: the same picture passes under the default limits. It gets a name of its own
    // because a successful read removes the file.
    EXPECT_TRUE(read_screenshot_file("file://" + write_png("d.png"), error)) << error;
}

}  // namespace
