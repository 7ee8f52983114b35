// PNG beside BMP in the Save dialog: the "PNG pictures (*.PNG)" type or a name ending in .png
// writes a PNG of the picture's exact pixels; a name ending in .bmp stays a bitmap file; a PNG
// save that fails leaves the old file and nothing else.
#include <png.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../unit/test_dib_support.h"
#include "commdlg.h"
#include "test_capture_support.h"

namespace pictavo_test {
namespace {


// A PNG file read by libpng into 0x00RRGGBB pixels; an empty picture when it is no PNG.
Picture read_png(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    Picture p{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        p.pixels.push_back((uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2]);
    return p;
}

bool is_png(const std::vector<uint8_t>& bytes) { return bytes.size() > 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0; }
bool is_bmp(const std::vector<uint8_t>& bytes) { return bytes.size() > 14 && bytes[0] == 'B' && bytes[1] == 'M'; }

class SavePngTest : public InFolderTest {
protected:
    SavePngTest() : InFolderTest("png") {}

    void capture_desktop() {
        other_window(RECT{40, 30, 300, 200});
        other_window(RECT{200, 120, 420, 300});
        command(IDM_DESKTOP);
        command(IDM_CAPTURE);
        ASSERT_TRUE(app.hbmCapture);
    }

    HWND open_save_dialog() {
        command(IDM_SAVE);
        return harness.find_top_level("Save DIB to");
    }

    // The file type picked in "List Files of Type" with the keyboard, as a user would.
    void choose_type(HWND dlg, WPARAM key) {
        harness.call([&] { SetFocus(GetDlgItem(dlg, cmb1)); });
        harness.key(key);
    }

    void click_control(HWND dlg, int id) {
        RECT rc{};
        harness.call([&] { GetWindowRect(GetDlgItem(dlg, id), &rc); });
        harness.click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }

    std::string text(HWND dlg, int id) {
        char buffer[256] = "";
        harness.call([&] { GetDlgItemText(dlg, id, buffer, sizeof buffer); });
        return buffer;
    }
    bool enabled(HWND dlg, int id) {
        bool on = false;
        harness.call([&] { on = IsWindowEnabled(GetDlgItem(dlg, id)) != 0; });
        return on;
    }
    bool checked(HWND dlg, int id) {
        bool on = false;
        harness.call([&] { on = IsDlgButtonChecked(dlg, id) != 0; });
        return on;
    }


};

TEST_F(SavePngTest, TheTypeOrTheNameChoosesPng) {
    capture_desktop();
    Picture picture = captured();
    struct Case {
        bool png_type;     // "PNG pictures (*.PNG)" chosen in the dialog
        const char* typed;
        const char* file;  // what lands in the folder
        bool png;
    };
    for (Case c : {Case{true, "chosen", "chosen.png", true}, Case{false, "typed.PNG", "typed.PNG", true},
                   Case{true, "named.bmp", "named.bmp", false}, Case{false, "plain", "plain.bmp", false}}) {
        SCOPED_TRACE(c.typed);
        HWND dlg = open_save_dialog();
        ASSERT_TRUE(dlg);
        EXPECT_EQ(text(dlg, cmb1), "Bitmaps (*.BMP)") << "every Save dialog opens on bitmaps";
        if (c.png_type) {
            choose_type(dlg, VK_DOWN);
            EXPECT_EQ(text(dlg, cmb1), "PNG pictures (*.PNG)");
            EXPECT_EQ(text(dlg, edt1), "*.PNG");
        }
        save_as(dlg, c.typed);
        ASSERT_FALSE(harness.message_box()) << harness.message_box()->text;
        EXPECT_FALSE(harness.find_top_level("Save DIB to"));
        std::vector<uint8_t> bytes = read_file(folder + "/" + c.file);
        if (c.png) {
            ASSERT_TRUE(is_png(bytes));
            EXPECT_EQ(first_difference(read_png(folder + "/" + c.file), picture), "same") << "every pixel kept";
        } else {
            EXPECT_TRUE(is_bmp(bytes));
        }
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"chosen.png", "named.bmp", "plain.bmp", "typed.PNG"}));

    // Programs nobody here wrote read the PNG and the BMP of the same picture alike.
    if (access("/usr/bin/python3", X_OK) != 0 || access("/usr/bin/convert", X_OK) != 0 || access("/usr/bin/ffmpeg", X_OK) != 0)
        GTEST_SKIP() << "needs python3-pil, imagemagick and ffmpeg";
    std::string png = folder + "/chosen.png", bmp = folder + "/plain.bmp", log = folder + "/decode.log";
    ASSERT_TRUE(dib_test::run_program({"/usr/bin/python3", std::string(PICTAVO_SOURCE_DIR) + "/tests/tools/decode_rgb.py", png, bmp}, log));
    for (const char* decoder : {"pillow", "magick", "ffmpeg"}) {
        std::vector<uint8_t> from_png = read_file(png + "." + decoder), from_bmp = read_file(bmp + "." + decoder);
        EXPECT_EQ(from_png.size(), static_cast<size_t>(picture.width) * picture.height * 3) << decoder;
        EXPECT_TRUE(from_png == from_bmp) << decoder << " reads other pixels from the PNG than from the BMP";
    }
}

// The panel's bitmap choices do not apply to a PNG: grayed while PNG is chosen, and back as the
// checked bitmap type allows when bitmaps are chosen again.
TEST_F(SavePngTest, ThePanelIsGrayedForPng) {
    capture_desktop();
    HWND dlg = open_save_dialog();
    ASSERT_TRUE(dlg);
    click_control(dlg, IDC_FILETYPEBTN);
    click_control(dlg, IDC_RLE8);
    choose_type(dlg, VK_DOWN);
    for (int id : {IDC_RGB, IDC_RLE4, IDC_RLE8, IDC_BPP1, IDC_BPP4, IDC_BPP8, IDC_BPP24})
        EXPECT_FALSE(enabled(dlg, id)) << id;
    RECT outer{};
    harness.call([&] { GetWindowRect(dlg, &outer); });
    std::filesystem::create_directories(PICTAVO_OUT_DIR);
    EXPECT_TRUE(harness.save_png(out_path("save-dialog-png.png"), outer));
    choose_type(dlg, VK_UP);
    EXPECT_EQ(text(dlg, cmb1), "Bitmaps (*.BMP)");
    EXPECT_EQ(text(dlg, edt1), "*.BMP");
    for (int id : {IDC_RGB, IDC_RLE4, IDC_RLE8, IDC_BPP8}) EXPECT_TRUE(enabled(dlg, id)) << id;
    for (int id : {IDC_BPP1, IDC_BPP4, IDC_BPP24}) EXPECT_FALSE(enabled(dlg, id)) << id;
    EXPECT_TRUE(checked(dlg, IDC_RLE8));
    EXPECT_TRUE(checked(dlg, IDC_BPP8));
    harness.key(VK_ESCAPE);
    EXPECT_FALSE(harness.find_top_level("Save DIB to"));
}

// A disk with no room left: the box says so, the old PNG stays, no partial file is left.
TEST_F(SavePngTest, AFullDiskKeepsTheOldFile) {
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4k") != 0)
        GTEST_SKIP() << "a small disk needs a tmpfs mount: " << std::strerror(errno);
    mounted = true;
    ASSERT_EQ(chdir("/"), 0);
    ASSERT_EQ(chdir(folder.c_str()), 0);  // onto the new disk
    {
        std::ofstream old(folder + "/shot.png", std::ios::binary);
        old << "old picture";  // takes the disk's one page
    }
    capture_desktop();
    HWND dlg = open_save_dialog();
    ASSERT_TRUE(dlg);
    expect_refused_save_keeps_old_file(dlg, "shot.png");
    EXPECT_FALSE(app.hwndModeless) << "the notice is closed";
}

}  // namespace
}  // namespace pictavo_test
