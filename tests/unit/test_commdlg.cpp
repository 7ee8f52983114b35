// GetSaveFileName on the virtual desktop, over a scratch folder. The dialog is modal: the test
// plans its part as a list of steps, and each runs when the dialog (or a message box over it)
// waits for input, where it reads the controls and injects clicks and keys as a user would.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "commdlg.h"
#include "scoped_system.h"
#include "user/dialogs/message_box.h"
#include "user/user_state.h"

namespace {

using win16::driver::Event;
using K = win16::driver::Event::Kind;
namespace fs = std::filesystem;

// OFN_ENABLETEMPLATE is what brings hInstance and lpTemplateName of the record into play; tests of
// the library's own dialog leave it out.
constexpr DWORD kProgramFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLETEMPLATE;
constexpr int kFileTypeButton = 101;  // "F&ile Type..." of the program's FILESAVE template
// Pairs of label and pattern, each ended by a NUL. The literal's own terminator adds the empty
// string that ends the list.
constexpr char kFilter[] = "Bitmaps (*.BMP)\0*.BMP\0Text (*.TXT)\0*.TXT\0";

// The record as the program fills it, with a file buffer of its own.
struct Record {
    std::string folder;
    std::vector<char> file;
    OPENFILENAME ofn{};
    // The buffer needs room for the six bytes of "*.BMP" with its NUL. That starting text doubles
    // as a marker: a path() that still returns it shows that the dialog wrote nothing.
    Record(std::string start, DWORD flags, size_t max_file = 144) : folder(std::move(start)), file(max_file, '\0') {
        std::strcpy(file.data(), "*.BMP");
        ofn.lStructSize = OPENFILENAME_SIZE_WIN31;
        ofn.hInstance = HINSTANCE(1);
        ofn.lpstrFilter = kFilter;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = static_cast<DWORD>(max_file);
        ofn.lpstrInitialDir = folder.c_str();
        ofn.lpstrTitle = "Save DIB to";
        ofn.Flags = flags;
        ofn.lpstrDefExt = "bmp";
        ofn.lpTemplateName = "FILESAVE";
    }
    std::string path() const { return file.data(); }
    // ofn holds raw pointers into folder and file, so a copy would still point at the buffers of
    // the first record.
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
};

// Holds copies of the strings, since the tests look at them after the box and the dialog have
// closed.
struct SeenBox {
    std::string text, caption;
    UINT type;
};

// then() queues steps, run() enters the modal call, and the idle handler plays one step each time
// the dialog waits. A step injects input and returns; what the input did is checked in the
// following step or after run(). Steps may capture locals by reference because run() finishes with
// them before it returns.
class SaveDialog : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/pictavo-commdlg-XXXXXX";
        // mkdtemp writes the final name into its argument, which is why name is a writable array
        // and not a pointer to a literal.
        ASSERT_TRUE(mkdtemp(name));
        // The tests compare root with getcwd and with paths the dialog reports, so symbolic links
        // are resolved first.
        root = fs::canonical(name).string();
        // The set covers both cases of the extension, a space in a name, a second file type, a
        // hidden file and a file one folder down. Three of them match *.BMP in the root, a number
        // that later tests rely on.
        for (const char* f : {"a.bmp", "B.BMP", "c d.bmp", "notes.txt", ".hidden.bmp", "sub/x.bmp"}) touch(f);
        fs::create_directories(root + "/sub/deeper");
        fs::create_directories(root + "/zdir");
        system.desktop().set_idle_handler([this] { idle(); });
        // The dialog moves the process to the folders it shows: every test goes back.
        std::unique_ptr<char, decltype(&std::free)> here(getcwd(nullptr, 0), &std::free);
        ASSERT_TRUE(here);
        previous_folder = here.get();
    }
    void TearDown() override {
        // The order matters: the process leaves the scratch tree first, then a mount inside it is
        // detached, and then the tree can be removed.
        if (chdir(previous_folder.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << previous_folder;
        if (!mounted.empty()) umount2(mounted.c_str(), MNT_DETACH);
        std::error_code ignored;
        // The overload with an error code does not throw if something cannot be removed.
        fs::remove_all(root, ignored);
    }

    void touch(const std::string& relative) {
        fs::create_directories(fs::path(root + "/" + relative).parent_path());
        std::ofstream(root + "/" + relative) << "x";
    }

    // --- the plan
    void then(std::function<void()> step) { steps.push_back(std::move(step)); }

    BOOL run(OPENFILENAME& ofn) {
        BOOL result = GetSaveFileName(&ofn);
        // Leftover steps are reported and then dropped. Otherwise they would run in the next
        // dialog of the same test, possibly after the locals they refer to are gone.
        EXPECT_TRUE(steps.empty()) << steps.size() << " planned steps did not run";
        steps.clear();
        return result;
    }

    void idle() {
        // A message box is noted once, when it first waits.
        auto* box = win16::user::message_box_state(GetActiveWindow());
        // A box is recorded on the change from no box to a box, so two boxes count as two when
        // there is a wait without one between them.
        if (box && !box_was_up) boxes.push_back({box->text, box->caption, box->type});
        box_was_up = box != nullptr;
        if (!steps.empty()) {
            // The step leaves the queue before it runs, so a wait that happens inside it would go
            // on to the next step and not repeat this one.
            auto step = std::move(steps.front());
            steps.pop_front();
            step();
            return;
        }
        // Nothing planned is left: end what is open rather than wait for ever.
        ADD_FAILURE() << "the dialog waits for input the test did not plan";
        // The first five unplanned waits each send Escape, enough to close a message box and the
        // dialog under it; the sixth quits. The count runs for the whole test.
        if (++unplanned > 5) {
            Event quit;
            quit.kind = K::Quit;
            system.desktop().inject(quit);
            return;
        }
        key(VK_ESCAPE);
    }

    // --- reading the dialog
    static HWND dialog() {
        HWND desktop = win16::user::state().desktop;
        // The dialog is recognised by having both a name box and a file list, so a message box
        // over it is passed over. With no such window the result is null, which tests use to see
        // that the dialog has closed.
        for (HWND top : win16::user::window(desktop)->children)
            if (IsWindowVisible(top) && GetDlgItem(top, edt1) && GetDlgItem(top, lst1)) return top;
        return HWND();
    }
    static HWND item(int id) { return GetDlgItem(dialog(), id); }
    static std::string text(HWND w) {
        // One extra byte leaves room for the terminating NUL, and the resize to the returned
        // length cuts it off again.
        std::string s(static_cast<size_t>(GetWindowTextLength(w)) + 1, '\0');
        s.resize(static_cast<size_t>(GetWindowText(w, s.data(), static_cast<int>(s.size()))));
        return s;
    }
    static std::string text(int id) { return text(item(id)); }
    static std::vector<std::string> items(HWND list) {
        std::vector<std::string> out;
        LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            // LB_GETTEXT writes a NUL too, so the buffer is one byte longer than the length
            // reported and is trimmed afterwards.
            std::string s(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, '\0');
            s.resize(static_cast<size_t>(SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()))));
            out.push_back(s);
        }
        return out;
    }
    static std::vector<std::string> items(int id) { return items(item(id)); }
    // stc1 shows the folder, its leading part cut to "..." when the label is too narrow.
    static bool shows_folder(const std::string& folder) {
        std::string shown = text(stc1);
        if (shown == folder) return true;
        // At least two characters must follow the dots, since "..." alone would match every
        // folder. For example, ".../sub" is accepted for /tmp/x/sub.
        return shown.starts_with("...") && folder.ends_with(shown.substr(3)) && shown.size() > 4;
    }

    // --- acting on it
    void mouse(K kind, HWND w, int x, int y) {
        // Callers give positions relative to the window's client area, while the injected event
        // carries screen positions.
        POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        ClientToScreen(w, &p);
        Event e;
        e.kind = kind;
        e.pos = {p.x, p.y};
        system.desktop().inject(e);
    }
    void click(HWND w, int x, int y) {
        mouse(K::ButtonDown, w, x, y);
        mouse(K::ButtonUp, w, x, y);
    }
    void click(int id) {
        RECT rc;
        GetClientRect(item(id), &rc);
        click(item(id), rc.right / 2, rc.bottom / 2);
    }
    void click_item(HWND list, const std::string& shown, int times = 1) {
        // The start index of -1 makes the search cover the whole list from its first entry.
        LRESULT index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(shown.c_str()));
        ASSERT_GE(index, 0) << shown;
        RECT rc;
        // The item's rectangle is in the list's client coordinates, the ones click() takes, so its
        // centre can be passed on unchanged.
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rc));
        system.desktop().advance_clock(1000);  // nothing earlier counts as the first click
        for (int i = 0; i < times; ++i) click(list, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    // A character without a key code of its own is sent with vk 0 and the character in ch.
    void key(int vk, char32_t ch = 0) {
        Event e;
        e.kind = K::KeyDown;
        e.vk = vk;
        e.ch = ch;
        system.desktop().inject(e);
        e.kind = K::KeyUp;
        system.desktop().inject(e);
    }
    void ok_with(const std::string& name) {
        // The text is replaced in one go, without key events. Tests of real typing use key() for
        // each character.
        SetDlgItemText(dialog(), edt1, name.c_str());
        click(IDOK);
    }
    // The combo box's list, dropped by a click on its face.
    static HWND dropped_list(int combo) {
        RECT rc;
        GetWindowRect(item(combo), &rc);
        // Looks 5 pixels in from the left edge and 3 below the combo box. The list must already be
        // open, so the click that drops it belongs to an earlier step; otherwise another window at
        // that point is returned.
        return WindowFromPoint(POINT{static_cast<int16_t>(rc.left + 5), static_cast<int16_t>(rc.bottom + 3)});
    }

    win16::testing::ScopedSystem system{800, 600};
    std::string root;
    // Empty unless a test has mounted something; TearDown unmounts what is named here.
    std::string mounted;
    std::string previous_folder;
    std::deque<std::function<void()>> steps;
    std::vector<SeenBox> boxes;
    bool box_was_up = false;
    int unplanned = 0;
};

TEST_F(SaveDialog, OpensOnTheFolderWithTheCallersTitleNameAndFilter) {
    // The two rounds also leave the dialog in different ways, Escape and the close box, and both
    // must count as a plain cancel.
    for (bool own_template : {true, false}) {
        SCOPED_TRACE(own_template ? "the program's template" : "the library's template");
        Record r(root, own_template ? kProgramFlags : OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
        then([&] {
            HWND d = dialog();
            ASSERT_TRUE(d);
            EXPECT_EQ(text(d), "Save DIB to");
            EXPECT_EQ(text(edt1), "*.BMP");
            EXPECT_EQ(text(cmb1), "Bitmaps (*.BMP)");
            EXPECT_TRUE(shows_folder(root)) << text(stc1);
            // Matching without regard to case, sorted, hidden files and other types left out.
            EXPECT_EQ(items(lst1), (std::vector<std::string>{"a.bmp", "B.BMP", "c d.bmp"}));
            EXPECT_EQ(items(lst2), (std::vector<std::string>{"..", "sub", "zdir"}));
            EXPECT_EQ(text(cmb2), "/") << "the drive that holds the folder";
            EXPECT_FALSE(IsWindowVisible(item(chx1))) << "OFN_HIDEREADONLY";
            EXPECT_FALSE(IsWindowVisible(item(pshHelp))) << "no OFN_SHOWHELP";
            EXPECT_EQ(GetFocus(), item(edt1));
            // This button exists in the program's template alone, so its presence tells which
            // template was really loaded.
            EXPECT_EQ(GetDlgItem(d, kFileTypeButton) != HWND(), own_template);
            // WM_CLOSE is posted, not sent, so the dialog handles it after this step has returned.
            if (own_template) key(VK_ESCAPE);
            else PostMessage(d, WM_CLOSE, 0, 0);  // the close box
        });
        EXPECT_FALSE(run(r.ofn));
        // A FALSE result stands for both cancel and failure; an error code of zero is what marks a
        // cancel.
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        EXPECT_EQ(r.path(), "*.BMP");
        EXPECT_FALSE(dialog());
    }
}

TEST_F(SaveDialog, DoubleClickOnAFolderEntersItAndTheWayUpComesBack) {
    Record r(root, kProgramFlags);
    then([&] { click_item(item(lst2), "sub", 2); });
    then([&] {
        EXPECT_TRUE(shows_folder(root + "/sub")) << text(stc1);
        EXPECT_EQ(items(lst1), std::vector<std::string>{"x.bmp"});
        EXPECT_EQ(items(lst2), (std::vector<std::string>{"..", "deeper"}));
        click_item(item(lst2), "..", 2);
    });
    then([&] {
        EXPECT_TRUE(shows_folder(root)) << text(stc1);
        EXPECT_EQ(items(lst1).size(), 3u);
        // From the keyboard: a letter picks the folder, Enter in the folders list opens it.
        SetFocus(item(lst2));
        // The letter Z selects zdir, as no other entry begins with it. Enter must then act on the
        // focused folder list and not press OK for the name box.
        key('Z', 'z');
        key(VK_RETURN);
    });
    then([&] {
        EXPECT_TRUE(shows_folder(root + "/zdir")) << text(stc1);
        EXPECT_EQ(items(lst2), std::vector<std::string>{".."});
        key(VK_ESCAPE);
    });
    EXPECT_FALSE(run(r.ofn));
}

TEST_F(SaveDialog, TypedFoldersAndPatternsAndTheTypeBoxChangeWhatIsListed) {
    Record r(root, kProgramFlags);
    // This click just drops the list. Its window can be found once the dialog has handled the
    // click, hence the separate step.
    then([&] { click(cmb1); });
    then([&] {
        HWND list = dropped_list(cmb1);
        ASSERT_TRUE(list);
        click_item(list, "Text (*.TXT)");
    });
    then([&] {
        EXPECT_EQ(items(lst1), std::vector<std::string>{"notes.txt"});
        EXPECT_EQ(text(edt1), "*.TXT") << "the pattern of the type goes into the name box";
        // A typed name that matches an existing folder opens it; it is not taken as a file to be
        // saved as sub.bmp.
        ok_with("sub");
    });
    then([&] {
        EXPECT_TRUE(shows_folder(root + "/sub")) << text(stc1);
        // The folder does hold x.bmp, but the pattern chosen before stays in force and hides it.
        EXPECT_TRUE(items(lst1).empty());
        EXPECT_EQ(text(edt1), "*.TXT");
        // Folder and pattern in one entry: the dialog goes up first and then lists by the new
        // pattern, where ? stands for the m of a.bmp and B.BMP.
        ok_with("../*.b?p");
    });
    then([&] {
        EXPECT_TRUE(shows_folder(root)) << text(stc1);
        EXPECT_EQ(items(lst1), (std::vector<std::string>{"a.bmp", "B.BMP", "c d.bmp"}));
        EXPECT_EQ(text(edt1), "*.b?p");
        key(VK_ESCAPE);
    });
    EXPECT_FALSE(run(r.ofn));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SaveDialog, OkReturnsTheFullPathWithTheDefaultExtension) {
    struct Case {
        std::string typed;
        std::string saved;  // relative to the folder
    };
    // The default extension is added when the name has no dot, so "name." stays as typed. Spaces
    // are cut at both ends but kept inside, and relative, dotted and absolute folders are all
    // resolved into one full path.
    const Case cases[] = {
        {"pic", "pic.bmp"},
        {"pic.png", "pic.png"},
        {"name.", "name."},
        {"  spaced name  ", "spaced name.bmp"},
        {"caf\xE9 'q' \"d\"", "caf\xC3\xA9 'q' \"d\".bmp"},  // typed in Windows-1252, saved in UTF-8
        {"sub/new", "sub/new.bmp"},
        {"zdir/../up", "up.bmp"},
        {root + "/sub/absolute", "sub/absolute.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Record r(root, kProgramFlags);
        then([&] { ok_with(c.typed); });
        ASSERT_TRUE(run(r.ofn));
        std::string expected = root + "/" + c.saved;
        EXPECT_EQ(r.path(), expected);
        // Offsets count bytes from zero. In "/r/pic.bmp" the last slash is at 2, so the file name
        // starts at 3.
        EXPECT_EQ(r.ofn.nFileOffset, expected.rfind('/') + 1);
        size_t dot = c.saved.rfind('.');
        // Gives the position just after the dot. For "/r/pic.bmp" that is 10 - 7 + 3 + 1 = 7, the
        // b of bmp; for "name." it is the terminating NUL.
        EXPECT_EQ(r.ofn.nFileExtension, expected.size() - c.saved.size() + dot + 1);
        EXPECT_EQ(r.ofn.nFilterIndex, 1u);
        EXPECT_EQ(CommDlgExtendedError(), 0u);
    }
    // Typed from the keyboard into the program's name box and Enter. Its template asks for lower
    // case, but names here tell case apart: what the user typed is what is saved.
    fs::create_directories(root + "/Shots");
    const Case typed[] = {{"Pic", "Pic.bmp"}, {"MyShot.BMP", "MyShot.BMP"}, {"Shots/Pic", "Shots/Pic.bmp"}};
    for (const Case& c : typed) {
        SCOPED_TRACE("typed " + c.typed);
        Record r(root, kProgramFlags);
        then([&] {
            // The step does not clear the name box, so the expected path also shows that typing
            // replaces the pattern the box opens with.
            for (char ch : c.typed) {
                // Letters on their keys; punctuation as characters only.
                int vk = std::isalpha(static_cast<unsigned char>(ch)) ? std::toupper(static_cast<unsigned char>(ch)) : 0;
                key(vk, static_cast<unsigned char>(ch));
            }
            key(VK_RETURN);
        });
        ASSERT_TRUE(run(r.ofn));
        EXPECT_EQ(r.path(), root + "/" + c.saved);
    }
    EXPECT_TRUE(boxes.empty());
}

static std::string current_folder() {
    // With a null buffer getcwd allocates the result itself, so it is released with free. The
    // returned string is built before that happens, and a failed call gives an empty string.
    std::unique_ptr<char, decltype(&std::free)> here(getcwd(nullptr, 0), &std::free);
    return here ? here.get() : "";
}

// The process is left in the folder of the file chosen, or the one last shown on Cancel, so that
// a dialog that starts in the current folder opens there next time; OFN_NOCHANGEDIR gives the
// caller's folder back however the dialog ends.
TEST_F(SaveDialog, TheCurrentFolderFollowsTheDialogUnlessTheCallerKeepsIt) {
    struct Case {
        const char* what;
        DWORD flags;
        bool save;              // OK with "sub/new", else into zdir and Cancel
        std::string left_in;    // relative to root; empty: the caller's folder
    };
    const Case cases[] = {
        {"saved", kProgramFlags, true, "sub"},
        {"cancelled", kProgramFlags, false, "zdir"},
        {"saved, folder kept", kProgramFlags | OFN_NOCHANGEDIR, true, ""},
        {"cancelled, folder kept", kProgramFlags | OFN_NOCHANGEDIR, false, ""},
    };
    // This folder is neither where the dialog starts nor where it ends up, so a restored folder
    // cannot be mistaken for one the dialog moved to.
    const std::string caller = root + "/sub/deeper";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again in each round, because the round before may have left the process elsewhere.
        ASSERT_EQ(chdir(caller.c_str()), 0);
        Record r(root, c.flags);
        if (c.save) {
            then([&] { ok_with("sub/new"); });
        } else {
            then([&] { click_item(item(lst2), "zdir", 2); });
            then([&] { key(VK_ESCAPE); });
        }
        EXPECT_EQ(run(r.ofn), c.save ? TRUE : FALSE);
        // For "saved" this is root/sub, the folder of sub/new.bmp; with OFN_NOCHANGEDIR it is
        // root/sub/deeper again.
        const std::string expected = c.left_in.empty() ? caller : root + "/" + c.left_in;
        EXPECT_EQ(current_folder(), expected);

        // The next dialog, on the current folder as the program asks for it, opens there.
        Record next(root, c.flags);
        // Without an initial folder the dialog starts in the current one, so this second dialog
        // shows where the first left the process.
        next.ofn.lpstrInitialDir = nullptr;
        then([&] {
            EXPECT_TRUE(shows_folder(expected)) << text(stc1);
            key(VK_ESCAPE);
        });
        EXPECT_FALSE(run(next.ofn));
    }
    EXPECT_TRUE(boxes.empty());
}

// Without a template of the caller's, the library's own dialog runs, with the same controls.
TEST_F(SaveDialog, TheLibrarysOwnTemplateServesCallersWithoutOne) {
    Record r(root, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
    // The flags lack OFN_ENABLETEMPLATE, so the FILESAVE name that Record still fills in must have
    // no effect.
    then([&] {
        ASSERT_TRUE(dialog());
        char caption[64] = "";
        GetWindowText(dialog(), caption, sizeof caption);
        EXPECT_STREQ(caption, "Save DIB to");
        ok_with("plain");
    });
    ASSERT_TRUE(run(r.ofn));
    EXPECT_EQ(r.path(), root + "/plain.bmp");
}

TEST_F(SaveDialog, ReplacingAnExistingFileIsAskedFirst) {
    Record r(root, kProgramFlags);
    // The question depends on the completed name: "a" becomes a.bmp, which exists.
    then([&] { ok_with("a"); });
    then([&] { key('N', 'n'); });
    then([&] {
        EXPECT_TRUE(dialog()) << "No keeps the dialog open";
        EXPECT_EQ(GetFocus(), item(edt1));
        // The name is still in the box after No, so pressing OK again asks a second time.
        click(IDOK);
    });
    then([&] { key('Y', 'y'); });
    ASSERT_TRUE(run(r.ofn));
    EXPECT_EQ(r.path(), root + "/a.bmp");
    // One box for each OK: the first was answered No, the second Yes.
    ASSERT_EQ(boxes.size(), 2u);
    for (const SeenBox& b : boxes) {
        EXPECT_EQ(b.text, root + "/a.bmp already exists.\nDo you want to replace it?");
        EXPECT_EQ(b.caption, "Save DIB to");
        EXPECT_EQ(b.type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
    }

    // Without OFN_OVERWRITEPROMPT nobody is asked.
    boxes.clear();
    Record quiet(root, kProgramFlags & ~OFN_OVERWRITEPROMPT);
    then([&] { ok_with("B.BMP"); });
    ASSERT_TRUE(run(quiet.ofn));
    EXPECT_EQ(quiet.path(), root + "/B.BMP");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SaveDialog, RefusalsSayWhyAndKeepTheDialogOpen) {
    struct Case {
        const char* what;
        std::string typed;
        size_t max_file;
        std::string message;  // a part of what the box says
    };
    // In the last case the full path is root plus the 14 characters of "/long-name.bmp", extension
    // included. A buffer of root + 10 bytes leaves room for root + 9 characters and the NUL, so
    // the message must name those two numbers.
    const Case cases[] = {
        {"a folder that does not exist", "missing/x", 144, root + "/missing\nThis folder does not exist."},
        {"a path through a file", "a.bmp/x", 144, "This folder does not exist."},
        {"no name", "   ", 144, "Type a name for the file."},
        {"a control character", "a\x01" "b", 144, "characters that no file name may have"},
        {"a pattern for a folder", "s*/x", 144, "A folder name cannot hold * or ?."},
        {"a path longer than the buffer", "long-name", root.size() + 10,
         "is " + std::to_string(root.size() + 14) + " characters long; this program takes paths of at most " +
             std::to_string(root.size() + 9) + " characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared in each round so that the count of one below belongs to this case alone.
        boxes.clear();
        Record r(root, kProgramFlags, c.max_file);
        then([&] { ok_with(c.typed); });
        then([&] { key(VK_RETURN); });  // OK in the message box
        // After the message is closed the user can correct the name at once: the dialog is still
        // up and the focus is back in the name box.
        then([&] {
            EXPECT_TRUE(dialog());
            EXPECT_EQ(GetFocus(), item(edt1));
            key(VK_ESCAPE);
        });
        EXPECT_FALSE(run(r.ofn));
        EXPECT_EQ(r.path(), "*.BMP") << "nothing written, nothing cut";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(c.message), std::string::npos) << boxes[0].text;
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    }
}

TEST_F(SaveDialog, AFolderThatCannotBeWrittenIsRefused) {
    std::string locked = root + "/locked";
    fs::create_directories(locked);
    // Permission bits do not stop root from writing, so root needs another way to get a folder
    // that refuses.
    if (geteuid() != 0) {
        chmod(locked.c_str(), 0555);
    } else {
        // Root may write anywhere access() is asked about, except on a read-only file system: a
        // small read-only tmpfs, mounted in a mount namespace of this process alone.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", locked.c_str(), "tmpfs", MS_RDONLY, "size=16k") != 0)
            GTEST_SKIP() << "a read-only folder needs a read-only mount, which this process may not make: "
                         << std::strerror(errno);
        // Recorded once the mount has succeeded, so that TearDown detaches it before it removes
        // the tree.
        mounted = locked;
    }
    Record r(root, kProgramFlags);
    then([&] { ok_with("locked/x"); });
    // Enter closes the message box, and Escape in the next step cancels the dialog that stayed
    // open beneath it.
    then([&] { key(VK_RETURN); });
    then([&] { key(VK_ESCAPE); });
    EXPECT_FALSE(run(r.ofn));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(locked + "\nThis folder cannot be written to"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(r.path(), "*.BMP");
}

// The folder shown is removed by someone else while the dialog is open: OK says so and keeps
// the dialog, and a folder that exists can still be named.
TEST_F(SaveDialog, AFolderRemovedWhileOpenIsRefusedAndTheDialogGoesOn) {
    std::string doomed = root + "/doomed";
    fs::create_directories(doomed);
    Record r(doomed, kProgramFlags);
    // The folder is removed inside a step, when the dialog has already opened on it and listed it.
    // The plain name "picture" then resolves to a folder that is gone.
    then([&] { fs::remove_all(doomed); ok_with("picture"); });
    then([&] { key(VK_RETURN); });  // OK in the message box
    then([&] {
        EXPECT_TRUE(dialog());
        // An absolute path does not depend on the removed folder, so the dialog can still finish
        // with success.
        ok_with(root + "/picture");
    });
    EXPECT_TRUE(run(r.ofn));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("This folder does not exist."), std::string::npos) << boxes[0].text;
    EXPECT_EQ(r.path(), root + "/picture.bmp");
}

// The hook's view, kept where the hook procedure (a plain function) can reach it.
struct HookLog {
    const OPENFILENAME* record = nullptr;
    LPARAM init_param = 0;
    LRESULT files_at_init = -1;
    std::vector<std::pair<UINT, WPARAM>> seen;  // WM_INITDIALOG and every WM_COMMAND
    int oks_to_refuse = 0;
};
// The hook uses this without a null check, so it must point to a live log for as long as a dialog
// with the hook is running.
HookLog* hook_log = nullptr;

// Returning FALSE passes the message on to the dialog's own handling, while TRUE ends it here.
BOOL CALLBACK logging_hook(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        hook_log->init_param = lParam;
        // The list is counted during WM_INITDIALOG itself, which shows whether it was filled
        // before the hook was called.
        hook_log->files_at_init = SendDlgItemMessage(dlg, lst1, LB_GETCOUNT, 0, 0);
    }
    if (message != WM_INITDIALOG && message != WM_COMMAND) return FALSE;
    // Logged before the refusal below, so a refused OK is counted too.
    hook_log->seen.emplace_back(message, wParam);
    if (message == WM_COMMAND && wParam == IDOK && hook_log->oks_to_refuse > 0) {
        --hook_log->oks_to_refuse;
        return TRUE;
    }
    return FALSE;
}

TEST_F(SaveDialog, TheHookSeesTheRecordItsControlsAndOkFirst) {
    HookLog log;
    log.oks_to_refuse = 1;
    hook_log = &log;
    Record r(root, kProgramFlags | OFN_ENABLEHOOK);
    r.ofn.lpfnHook = logging_hook;
    // Comparing wParam with a bare control id works because WM_COMMAND carries the notification
    // code in lParam here, as in 16-bit Windows.
    auto saw = [&](UINT message, WPARAM id) {
        return std::find(log.seen.begin(), log.seen.end(), std::make_pair(message, id)) != log.seen.end();
    };
    then([&] {
        ASSERT_FALSE(log.seen.empty());
        // With WM_INITDIALOG, wParam is the control about to receive the focus, here the name box.
        EXPECT_EQ(log.seen.front(), std::make_pair(static_cast<UINT>(WM_INITDIALOG), WPARAM(item(edt1).value)));
        // The hook must get the caller's own record, not a copy, so the address itself is
        // compared.
        EXPECT_EQ(log.init_param, reinterpret_cast<LPARAM>(&r.ofn));
        EXPECT_EQ(log.files_at_init, 3) << "the standard controls are filled before the hook hears of them";
        click(kFileTypeButton);
    });
    then([&] {
        EXPECT_TRUE(saw(WM_COMMAND, kFileTypeButton)) << "the template's own controls";
        click_item(item(lst1), "c d.bmp");
    });
    then([&] {
        EXPECT_TRUE(saw(WM_COMMAND, lst1)) << "and the standard ones";
        EXPECT_EQ(text(edt1), "c d.bmp");
        ok_with("hooked");
    });
    then([&] {
        EXPECT_TRUE(dialog()) << "the hook answered TRUE to IDOK: the dialog stays";
        EXPECT_EQ(log.seen.back(), std::make_pair(static_cast<UINT>(WM_COMMAND), WPARAM(IDOK)));
        EXPECT_EQ(r.path(), "*.BMP");
        // The one refusal is used up and "hooked" is still in the box, so this second OK goes
        // through.
        click(IDOK);
    });
    ASSERT_TRUE(run(r.ofn));
    EXPECT_EQ(r.path(), root + "/hooked.bmp");
    // Two in all: the OK that the hook refused and the one it let pass.
    EXPECT_EQ(std::count(log.seen.begin(), log.seen.end(), std::make_pair(static_cast<UINT>(WM_COMMAND), WPARAM(IDOK))), 2);
    // The log is a local of this test, so the pointer is cleared before it goes out of scope.
    hook_log = nullptr;
}

TEST_F(SaveDialog, NamesThatCannotBeShownStillMeanTheirFiles) {
    fs::create_directories(root + "/odd");
    // A byte that is not valid UTF-8, a control character, and an accented letter that
    // Windows-1252 can show.
    for (const char* f : {"odd/bad\xFF.bmp", "odd/tab\tname.bmp", "odd/caf\xC3\xA9.bmp"}) touch(f);
    struct Case {
        std::string shown, saved;
    };
    // What cannot be shown appears as ?, yet choosing it must return the file's real bytes. Read
    // literally, "bad?.bmp" would be a pattern, so the dialog has to trace the shown text back to
    // its file.
    const Case cases[] = {{"bad?.bmp", "bad\xFF.bmp"}, {"caf\xE9.bmp", "caf\xC3\xA9.bmp"}, {"tab?name.bmp", "tab\tname.bmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The chosen files exist, so the overwrite question is turned off to let OK finish
        // directly.
        Record r(root + "/odd", kProgramFlags & ~OFN_OVERWRITEPROMPT);
        then([&] {
            EXPECT_EQ(items(lst1), (std::vector<std::string>{"bad?.bmp", "caf\xE9.bmp", "tab?name.bmp"}));
            click_item(item(lst1), c.shown);
        });
        then([&] {
            EXPECT_EQ(text(edt1), c.shown);
            click(IDOK);
        });
        ASSERT_TRUE(run(r.ofn));
        EXPECT_EQ(r.path(), root + "/odd/" + c.saved);
    }
}

TEST_F(SaveDialog, TheDrivesBoxChangesFolder) {
    // The home folder is one of the drives: here, a folder of the scratch tree.
    std::string home = root + "/zdir";
    const char* old_home = std::getenv("HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    std::string saved_home = old_home ? old_home : "";
    // Set before the dialog opens, so that the drives box can list this folder as home.
    setenv("HOME", home.c_str(), 1);
    Record r(root, kProgramFlags);
    then([&] {
        EXPECT_EQ(text(cmb2), "/");
        click(cmb2);
    });
    then([&] {
        HWND list = dropped_list(cmb2);
        ASSERT_TRUE(list);
        std::vector<std::string> drives = items(list);
        EXPECT_EQ(drives.front(), "/");
        EXPECT_NE(std::find(drives.begin(), drives.end(), home), drives.end());
        click_item(list, home);
    });
    then([&] {
        EXPECT_TRUE(shows_folder(home)) << text(stc1);
        EXPECT_EQ(text(cmb2), home);
        click(cmb2);
    });
    then([&] { click_item(dropped_list(cmb2), "/"); });
    then([&] {
        // The root is short enough for the label, so the text is compared exactly and not through
        // shows_folder.
        EXPECT_EQ(text(stc1), "/");
        std::vector<std::string> folders = items(lst2);
        // The scratch folder was created under /tmp, so that entry must be among the folders of
        // the root.
        EXPECT_NE(std::find(folders.begin(), folders.end(), "tmp"), folders.end());
        EXPECT_EQ(std::find(folders.begin(), folders.end(), ".."), folders.end()) << "no way up from the root";
        key(VK_ESCAPE);
    });
    EXPECT_FALSE(run(r.ofn));
    // A variable that was not set before is removed again, as an empty HOME is not the same as
    // none.
    if (old_home) setenv("HOME", saved_home.c_str(), 1);
    else unsetenv("HOME");
}

TEST_F(SaveDialog, FaultyRecordsAreRefusedWithTheirError) {
    struct Case {
        const char* what;
        // Each case spoils one thing in a record that is otherwise valid, so the error code can
        // come from that alone.
        std::function<void(OPENFILENAME&)> spoil;
        DWORD error;
    };
    const Case cases[] = {
        {"size", [](OPENFILENAME& o) { o.lStructSize = 10; }, CDERR_STRUCTSIZE},
        {"no buffer", [](OPENFILENAME& o) { o.lpstrFile = nullptr; }, CDERR_INITIALIZATION},
        {"hook flag without a hook", [](OPENFILENAME& o) { o.Flags |= OFN_ENABLEHOOK; }, CDERR_NOHOOK},
        {"no template name", [](OPENFILENAME& o) { o.lpTemplateName = nullptr; }, CDERR_NOTEMPLATE},
        {"unknown template", [](OPENFILENAME& o) { o.lpTemplateName = "NOSUCHDIALOG"; }, CDERR_FINDRESFAILURE},
    };
    for (const Case& c : cases) {
        Record r(root, kProgramFlags);
        c.spoil(r.ofn);
        // Called directly, with no steps planned. If a dialog did open, the idle handler would
        // report it as a failure and close it.
        EXPECT_FALSE(GetSaveFileName(&r.ofn)) << c.what;
        EXPECT_EQ(CommDlgExtendedError(), c.error) << c.what;
    }
    EXPECT_FALSE(GetSaveFileName(nullptr));
}

}  // namespace
