// Save, Copy and Print from the user's side: the Save dialog with the program's file-type panel,
// what lands on the disk and on the clipboard, and the refusals when there is nothing to output
// or the disk is full.
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include "bmp_read.h"
#include "commdlg.h"
#include "test_capture_support.h"

namespace pictavo_test {
namespace {


// A folder of its own that the program runs in (the Save dialog opens on the current folder).
class OutputTest : public InFolderTest {
protected:
    OutputTest() : InFolderTest("output") {}

    void capture_desktop() {
        command(IDM_DESKTOP);
        command(IDM_CAPTURE);
        ASSERT_TRUE(app.hbmCapture);
    }

    HWND save_dialog() { return harness.find_top_level("Save DIB to"); }

    void click_control(HWND dlg, int id) {
        RECT rc{};
        harness.call([&] { GetWindowRect(GetDlgItem(dlg, id), &rc); });
        harness.click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }

    bool checked(HWND dlg, int id) {
        bool on = false;
        harness.call([&] { on = IsDlgButtonChecked(dlg, id) != 0; });
        return on;
    }
    bool enabled(HWND dlg, int id) {
        bool on = false;
        harness.call([&] { on = IsWindowEnabled(GetDlgItem(dlg, id)) != 0; });
        return on;
    }
    std::string text(HWND dlg, int id) {
        char buffer[256] = "";
        harness.call([&] { GetDlgItemText(dlg, id, buffer, sizeof buffer); });
        return buffer;
    }


    // The saved file, decoded by our reader; fails the test when it is no BMP file.
    kapt::DecodedDib saved(const std::string& name) {
        std::vector<uint8_t> bytes = read_file(folder + "/" + name);
        kapt::DecodedDib dib;
        std::string error;
        EXPECT_GT(bytes.size(), 14u);
        if (bytes.size() > 14 && bytes[0] == 'B' && bytes[1] == 'M') {
            EXPECT_TRUE(kapt::read_packed_dib(std::span(bytes).subspan(14), dib, error)) << error;
        }
        return dib;
    }

};

TEST_F(OutputTest, SaveWithoutThePanelWritesTheProposedDepthUncompressed) {
    capture_desktop();
    command(IDM_SAVE);
    HWND dlg = save_dialog();
    ASSERT_TRUE(dlg) << "the Save dialog, titled by the program";
    EXPECT_EQ(text(dlg, edt1), "*.BMP");
    EXPECT_EQ(text(dlg, cmb1), "Bitmaps (*.BMP)");
    EXPECT_TRUE(enabled(dlg, IDC_FILETYPEBTN));
    save_as(dlg, "desktop");
    EXPECT_FALSE(save_dialog());
    kapt::DecodedDib dib = saved("desktop.bmp");
    EXPECT_EQ(dib.layout.bits, 24);
    EXPECT_EQ(dib.layout.compression, static_cast<uint32_t>(BI_RGB));
    EXPECT_EQ(dib.pixels, captured().pixels) << "the file holds the picture exactly";
    EXPECT_FALSE(harness.message_box());
}

TEST_F(OutputTest, TheFileTypePanelKeepsTheDepthsThatTheCompressionAllows) {
    capture_desktop();
    command(IDM_SAVE);
    HWND dlg = save_dialog();
    ASSERT_TRUE(dlg);
    RECT before{}, after{};
    harness.call([&] { GetWindowRect(dlg, &before); });
    click_control(dlg, IDC_FILETYPEBTN);
    harness.call([&] { GetWindowRect(dlg, &after); });
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top) << "the dialog grows to show the panel";
    EXPECT_FALSE(enabled(dlg, IDC_FILETYPEBTN)) << "the panel opens once";
    EXPECT_TRUE(checked(dlg, IDC_RGB));
    EXPECT_TRUE(checked(dlg, IDC_BPP24));

    struct Step {
        int click;
        int only_depth;  // 0: every depth enabled
    };
    for (Step s : {Step{IDC_RLE4, IDC_BPP4}, Step{IDC_RLE8, IDC_BPP8}, Step{IDC_RGB, 0}}) {
        SCOPED_TRACE(s.click);
        click_control(dlg, s.click);
        EXPECT_TRUE(checked(dlg, s.click));
        for (int depth : {IDC_BPP1, IDC_BPP4, IDC_BPP8, IDC_BPP24}) {
            if (s.only_depth == 0) {
                EXPECT_TRUE(enabled(dlg, depth)) << depth;
                continue;
            }
            EXPECT_EQ(enabled(dlg, depth), depth == s.only_depth) << depth;
            EXPECT_EQ(checked(dlg, depth), depth == s.only_depth) << depth;
        }
    }
    // RGB keeps the depth RLE8 left checked; RLE4 then saves at 4 bits.
    EXPECT_TRUE(checked(dlg, IDC_BPP8));
    click_control(dlg, IDC_RLE4);
    save_as(dlg, "small.bmp");
    kapt::DecodedDib dib = saved("small.bmp");
    EXPECT_EQ(dib.layout.bits, 4);
    EXPECT_EQ(dib.layout.compression, static_cast<uint32_t>(BI_RLE4));
}

// The depth proposed follows the display: its bits, a 16-bit one saved at 24.
// The name is saved as typed, case and all, into the folder named; the next Save opens in that
// folder, where the last picture went.
TEST_F(OutputTest, TypedNamesKeepTheirCaseAndTheNextSaveOpensWhereTheLastWent) {
    std::filesystem::create_directory(folder + "/Shots");
    capture_desktop();
    command(IDM_SAVE);
    HWND dlg = save_dialog();
    ASSERT_TRUE(dlg);
    harness.type_text("Shots/MyShot.BMP");
    EXPECT_EQ(text(dlg, edt1), "Shots/MyShot.BMP");
    harness.key(VK_RETURN);
    EXPECT_FALSE(harness.message_box());
    ASSERT_FALSE(save_dialog());
    EXPECT_EQ(saved("Shots/MyShot.BMP").pixels, captured().pixels);

    command(IDM_SAVE);
    dlg = save_dialog();
    ASSERT_TRUE(dlg);
    save_as(dlg, "second");
    ASSERT_FALSE(save_dialog());
    EXPECT_TRUE(std::filesystem::exists(folder + "/Shots/second.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/second.bmp"));
}

TEST(SaveDepth, FollowsTheDisplay) {
    struct Case {
        int display;
        int proposed;
    };
    for (Case c : {Case{1, IDC_BPP1}, Case{4, IDC_BPP4}, Case{8, IDC_BPP8}, Case{16, IDC_BPP24}, Case{24, IDC_BPP24}}) {
        SCOPED_TRACE(c.display);
        ProgramOptions options = pictavo_options();
        options.depth = c.display;
        ProgramHarness harness(options);
        harness.start();
        harness.call([] {
            PostMessage(app.hwndMain, WM_COMMAND, IDM_DESKTOP, 0L);
            PostMessage(app.hwndMain, WM_COMMAND, IDM_CAPTURE, 0L);
        });
        harness.call([] { PostMessage(app.hwndMain, WM_COMMAND, IDM_SAVE, 0L); });
        HWND dlg = harness.find_top_level("Save DIB to");
        ASSERT_TRUE(dlg);
        for (int id : {IDC_BPP1, IDC_BPP4, IDC_BPP8, IDC_BPP24}) {
            bool on = false;
            harness.call([&] { on = IsDlgButtonChecked(dlg, id) != 0; });
            EXPECT_EQ(on, id == c.proposed) << id;
        }
        harness.key(VK_ESCAPE);
        EXPECT_FALSE(harness.find_top_level("Save DIB to"));
    }
}

TEST_F(OutputTest, CopyLeavesExactlyTheBitmapOnTheClipboard) {
    capture_desktop();
    command(IDM_COPY);
    std::vector<UINT> formats;
    HBITMAP on_clipboard;
    harness.call([&] {
        ASSERT_TRUE(OpenClipboard(app.hwndMain));
        for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
        on_clipboard = HBITMAP(GetClipboardData(CF_BITMAP).value);
    });
    EXPECT_EQ(formats, std::vector<UINT>{CF_BITMAP});
    EXPECT_NE(on_clipboard, app.hbmCapture) << "a copy of its own, not the picture the view shows";
    EXPECT_EQ(bitmap(on_clipboard), captured());
    harness.call([] { CloseClipboard(); });
    // Clear Image leaves the copy where it is.
    command(IDM_CLEARIMAGE);
    harness.call([&] {
        OpenClipboard(app.hwndMain);
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
        CloseClipboard();
    });
}

TEST_F(OutputTest, WithoutAPictureEachOutputSaysSo) {
    command(IDM_CLEARIMAGE);
    struct Case {
        WORD id;
        const char* text;
    };
    for (Case c : {Case{IDM_SAVE, "There is no picture to save.  Capture one first."},
                   Case{IDM_COPY, "There is no picture to copy.  Capture one first."},
                   Case{IDM_PRINT, "There is no picture to print.  Capture one first."}}) {
        command(c.id);
        auto box = harness.message_box();
        ASSERT_TRUE(box) << c.text;
        EXPECT_EQ(box->text, c.text);
        harness.answer_message_box(IDOK);
        EXPECT_FALSE(save_dialog());
    }
}

// The Print dialog hands its choice to the library, and what the library refuses is put into
// words: factors below 1 before any printer is asked, then a print system that does not answer.
TEST_F(OutputTest, PrintFailuresAreReportedInWords) {
    setenv("CUPS_SERVER", (folder + "/no-cups.sock").c_str(), 1);
    capture_desktop();
    struct Case {
        const char* what;
        const char* x;
        const char* y;
        const char* says;
    };
    for (Case c : {Case{"a factor of 0", "0", "2", "The scale factors must be whole numbers from 1 upward."},
                   Case{"no print system", "2", "3", "the print system does not answer"}}) {
        SCOPED_TRACE(c.what);
        command(IDM_PRINT);
        HWND dlg;
        for (HWND w : harness.top_level_windows())
            if (w != main()) dlg = w;
        ASSERT_TRUE(dlg) << "the Print dialog";
        click_control(dlg, IDC_SCALE);
        EXPECT_TRUE(enabled(dlg, IDC_XSCALE));
        harness.call([&] {
            SetDlgItemText(dlg, IDC_XSCALE, c.x);
            SetDlgItemText(dlg, IDC_YSCALE, c.y);
        });
        harness.key(VK_RETURN);
        auto box = harness.message_box();
        ASSERT_TRUE(box);
        EXPECT_NE(box->text.find(c.says), std::string::npos) << box->text;
        harness.answer_message_box(IDOK);
        EXPECT_EQ(app.printOpts.wMode, IDC_SCALE);
    }
    unsetenv("CUPS_SERVER");
}

// A disk that fills up during the save: the box says so, the old file stays as it was, and
// neither a partial file nor the "Saving" notice is left.
TEST_F(OutputTest, AFullDiskIsReportedAndLeavesTheOldFile) {
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a small disk needs a tmpfs mount: " << std::strerror(errno);
    mounted = true;
    ASSERT_EQ(chdir("/"), 0);
    ASSERT_EQ(chdir(folder.c_str()), 0);  // onto the new disk
    {
        std::ofstream old(folder + "/desktop.bmp", std::ios::binary);
        old << "old picture";
    }
    capture_desktop();  // 640 x 480 at 24 bits: far more than 64 KB
    command(IDM_SAVE);
    HWND dlg = save_dialog();
    ASSERT_TRUE(dlg);
    expect_refused_save_keeps_old_file(dlg, "desktop.bmp");
    EXPECT_FALSE(app.hwndModeless) << "the notice is closed";
}

}  // namespace
}  // namespace pictavo_test
