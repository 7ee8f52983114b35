// The resource compiler: the script language, its errors, the module definition, the command
// line, and the real resource script of the program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "internal/resource_table.h"
#include "rc_compiler.h"

namespace {

using rc::ResType;

// A private directory for scripts that include files, removed afterwards.
class TempDir {
public:
    // The name joins the process id with a counter, so test processes running side by side, and
    // several directories within one process, get different paths. In process 4242 the first
    // directory ends in rc_test_4242_0 and the next in rc_test_4242_1.
    TempDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("rc_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The overload that takes an error code reports a failure there instead of throwing. A
        // destructor is noexcept by default, so an exception leaving it would end the whole test
        // program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        // Binary mode and the std::string length keep the bytes exactly as given, embedded zeros
        // included. The stream is a temporary, so it is closed and flushed at the end of this
        // statement, before the caller gets the path and compiles from it.
        std::ofstream(path_ / name, std::ios::binary) << text;
        return path_ / name;
    }

private:
    std::filesystem::path path_;
    // Shared by all instances in the process and advanced by each constructor; it never goes back,
    // so a name is not reused after its directory is removed.
    static inline int counter_ = 0;
};

// The name "test.rc" is fixed because the error tests expect it in positions and messages. The
// directory is where quoted file names in the script are looked up; tests that include or load
// files pass their own.
rc::Script compile(const std::string& text, const std::filesystem::path& dir = ".") {
    return rc::compile_script(text, "test.rc", dir);
}

// Returns a reference into the script, so the script must outlive it; a temporary script would
// leave it dangling. A missing dialog throws, since gtest's ASSERT macros need a function
// returning void, and the exception fails the calling test. Content of another kind makes std::get
// throw as well.
const rc::DialogDef& dialog(const rc::Script& s, const char* name) {
    const auto* r = s.find(ResType::Dialog, name);
    if (r == nullptr) throw std::runtime_error(std::string("no dialog ") + name);
    return std::get<rc::DialogDef>(r->content);
}

constexpr uint32_t WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_POPUP = 0x80000000,
                   WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_SYSMENU = 0x00080000,
                   WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000, WS_VSCROLL = 0x00200000,
                   DS_MODALFRAME = 0x80, DS_SETFONT = 0x40;
// The two bits that control statements imply unless a NOT takes one away. Expected styles are
// written as this value plus what the particular statement adds.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;

// ------------------------------------------------------------------------------------------------
// The language

TEST(RcScript, MenuWithPopupsOptionsAndSeparators) {
    // The raw string hands backslashes to the resource compiler untouched: \t and \a arrive as two
    // characters each, and it is the compiler under test that turns them into bytes. The script
    // also mixes BEGIN/END with braces to show that both delimit a block.
    auto s = compile(R"(
        // a line comment
        /* and one
           across lines */
        #define IDM_OPEN 0x10
        #define IDM_QUIT (IDM_OPEN + 2)
        Main MENU PRELOAD
        {
            POPUP "&File", MENUBARBREAK
            BEGIN
                MENUITEM "&Open...\tCtrl+O", IDM_OPEN, CHECKED GRAYED
                MENUITEM SEPARATOR
                MENUITEM "Say ""Hi""\a!", IDM_QUIT, INACTIVE, MENUBREAK
            END
            MENUITEM "&Go!", 400
            POPUP "&Help" HELP { MENUITEM "About", 3 }
        }
    )");
    const auto* res = s.find(ResType::Menu, "MAIN");
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->name.name, "MAIN");  // names are kept in upper case
    // PRELOAD is added to the menu's default flags and does not replace them.
    EXPECT_EQ(res->memory_flags, rc::kMoveable | rc::kPure | rc::kDiscardable | rc::kPreload);
    const auto& items = std::get<rc::MenuDef>(res->content).items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].flags, rc::kMenuPopup | rc::kMenuBarBreak);
    ASSERT_EQ(items[0].items.size(), 3u);
    EXPECT_EQ(items[0].items[0].text, "&Open...\tCtrl+O");
    EXPECT_EQ(items[0].items[0].id, 0x10);
    // The script separates these two options with a space and the later pair with a comma; both
    // forms must add up to the combined flags.
    EXPECT_EQ(items[0].items[0].flags, rc::kMenuChecked | rc::kMenuGrayed);
    EXPECT_EQ(items[0].items[1].flags, rc::kMenuSeparator);
    // A doubled quote inside a string stands for one quote, and \a becomes byte 8. The C++ hex
    // escape here ends at the exclamation mark because that is not a hex digit.
    EXPECT_EQ(items[0].items[2].text, "Say \"Hi\"\x08!");
    // IDM_QUIT is defined as (IDM_OPEN + 2), so the id comes from evaluating an expression that
    // uses another define: 0x10 + 2 = 0x12.
    EXPECT_EQ(items[0].items[2].id, 0x12);
    EXPECT_EQ(items[0].items[2].flags, rc::kMenuDisabled | rc::kMenuBreak);
    EXPECT_EQ(items[1].text, "&Go!");
    EXPECT_EQ(items[1].id, 400);
    EXPECT_TRUE(items[1].items.empty());
    EXPECT_EQ(items[2].flags, rc::kMenuPopup | rc::kMenuHelp);
}

TEST(RcScript, AcceleratorKeyForms) {
    auto s = compile(R"(
        keys ACCELERATORS
        BEGIN
            VK_F1, 1, VIRTKEY
            "s",   2, VIRTKEY, CONTROL, SHIFT
            "a",   3
            "^C",  4, NOINVERT
            65,    5, ASCII, ALT
            VK_DELETE, 6, VIRTKEY, ALT, NOINVERT
        END
    )");
    // The name is written in lower case in the script and found in upper case. The reference
    // points into the script held by s, which lives until the end of the test.
    const auto& a = std::get<rc::AcceleratorTableDef>(s.find(ResType::Accelerators, "KEYS")->content).items;
    struct Want { uint8_t flags; uint16_t key; uint16_t command; };
    // One row per script line, in the same order. A quoted letter keeps its case unless VIRTKEY is
    // given, so "a" stays 'a' while "s" becomes 'S'. The caret form gives a control character: C
    // is the third letter, hence key 3. A plain number such as 65 is taken as the key itself.
    const Want want[] = {
        {rc::kVirtKey, 0x70, 1},
        {rc::kVirtKey | rc::kControl | rc::kShift, 'S', 2},  // a virtual key is the upper-case letter
        {0, 'a', 3},
        {rc::kNoInvert, 3, 4},
        {rc::kAlt, 65, 5},
        {rc::kVirtKey | rc::kAlt | rc::kNoInvert, 0x2E, 6},
    };
    // The sizes must agree before the loop, which runs to the size of one array while indexing
    // both.
    ASSERT_EQ(a.size(), std::size(want));
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].flags, want[i].flags);
        EXPECT_EQ(a[i].key, want[i].key);
        EXPECT_EQ(a[i].command, want[i].command);
    }
    // Unlike the menu above, an accelerator table is not discardable by default.
    EXPECT_EQ(s.find(ResType::Accelerators, "KEYS")->memory_flags, rc::kMoveable | rc::kPure);
}

TEST(RcScript, StringTablesFormBlocksOfSixteen) {
    // A string lands in block id / 16 + 1, using whole division: id 1 goes to block 1, ids 16 and
    // 17 to block 2, and id 40 to block 3. Blocks are filled across statements, and the comma
    // between id and text may be left out.
    auto s = compile(R"(
        STRINGTABLE DISCARDABLE
        BEGIN
            17 "seventeen"
            1, "one\ttab\0nul"
        END
        STRINGTABLE { 16, "sixteen" 40, "forty" }
    )");
    const auto* first = s.find(ResType::String, 1);
    const auto* second = s.find(ResType::String, 2);
    const auto* third = s.find(ResType::String, 3);
    // Stops the test here if a block is missing, because the pointers are dereferenced right
    // below.
    ASSERT_TRUE(first && second && third);
    const auto& b1 = std::get<rc::StringBlockDef>(first->content).strings;
    ASSERT_EQ(b1.size(), 1u);
    // The length is given because the text holds a zero byte; built from a plain literal it would
    // end after "tab". The count is 3 + 1 + 3 + 1 + 3 = 11.
    EXPECT_EQ(b1[0].text, std::string("one\ttab\0nul", 11));
    const auto& b2 = std::get<rc::StringBlockDef>(second->content).strings;
    ASSERT_EQ(b2.size(), 2u);  // sorted by id across both statements
    EXPECT_EQ(b2[0].id, 16);
    EXPECT_EQ(b2[1].text, "seventeen");
    EXPECT_EQ(std::get<rc::StringBlockDef>(third->content).strings[0].id, 40);
}

TEST(RcScript, DialogHeaderStatements) {
    // The first dialog uses each optional header statement and the second none of them, so the two
    // show what is taken from the script and what is filled in by default. The script mixes a
    // negative coordinate and a hexadecimal one on purpose of range and number parsing.
    auto s = compile(R"(
        Box DIALOG FIXED IMPURE 10, -20, 300, 0x40
        STYLE DS_MODALFRAME | WS_POPUP
        CAPTION "Box"
        FONT 8, "Helv"
        MENU Main
        CLASS "MyDialog"
        BEGIN
        END
        Plain DIALOG 0, 0, 10, 10 BEGIN END
    )");
    const auto& box = dialog(s, "box");
    EXPECT_EQ(box.x, 10);
    EXPECT_EQ(box.y, -20);
    EXPECT_EQ(box.cx, 300);
    EXPECT_EQ(box.cy, 0x40);
    // CAPTION brings the caption bar, FONT the flag that announces the font.
    EXPECT_EQ(box.style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | DS_SETFONT);
    EXPECT_EQ(box.caption, "Box");
    EXPECT_EQ(box.point_size, 8);
    EXPECT_EQ(box.face, "Helv");
    // An unquoted menu name is treated like a resource name and put in upper case, while the
    // quoted class name below keeps its spelling.
    EXPECT_EQ(box.menu, "MAIN");
    EXPECT_EQ(box.class_name, "MyDialog");
    EXPECT_TRUE(box.controls.empty());
    EXPECT_EQ(s.find(ResType::Dialog, "BOX")->memory_flags, 0);  // FIXED drops moveable and discardable
    const auto& plain = dialog(s, "plain");
    // Without a STYLE statement the dialog gets this default style. An explicit STYLE replaces it,
    // which is why the first dialog has no WS_SYSMENU. With no FONT statement the font flag is
    // absent and the point size stays 0.
    EXPECT_EQ(plain.style, WS_POPUP | WS_BORDER | WS_SYSMENU);
    EXPECT_EQ(plain.point_size, 0);
}

TEST(RcScript, ControlStatementsAndImpliedStyles) {
    struct Case {
        const char* statement;
        const char* class_name;
        uint32_t style;
        const char* text;
    };
    // NOT clears a bit from the implied style and binds to the one operand after it, so NOT
    // WS_VISIBLE | 1 drops WS_VISIBLE and still sets 1. Bits are applied left to right: for the
    // COMBOBOX row CBS_DROPDOWNLIST is 3, NOT CBS_SIMPLE removes 1, and 2 remains. Known class
    // names come out in upper case whether quoted or not, while "MyClass" is kept as written.
    const Case cases[] = {
        {R"(CONTROL "t", 7, "button", 9 | WS_GROUP, 1, 2, 3, 4)", "BUTTON", kChild | 9 | WS_GROUP, "t"},
        {R"(CONTROL "t", 7, "MyClass", NOT WS_VISIBLE | 1, 1, 2, 3, 4)", "MyClass", WS_CHILD | 1, "t"},
        {R"(CONTROL "t", 7, Edit, 0, 1, 2, 3, 4)", "EDIT", kChild, "t"},
        {R"(LTEXT "t", 7, 1, 2, 3, 4)", "STATIC", kChild | WS_GROUP, "t"},
        {R"(CTEXT "t", 7, 1, 2, 3, 4)", "STATIC", kChild | 1 | WS_GROUP, "t"},
        {R"(RTEXT "t", 7, 1, 2, 3, 4, NOT WS_GROUP)", "STATIC", kChild | 2, "t"},
        {R"(PUSHBUTTON "t", 7, 1, 2, 3, 4)", "BUTTON", kChild | WS_TABSTOP, "t"},
        {R"(DEFPUSHBUTTON "t", 7, 1, 2, 3, 4)", "BUTTON", kChild | 1 | WS_TABSTOP, "t"},
        {R"(CHECKBOX "t", 7, 1, 2, 3, 4)", "BUTTON", kChild | 2 | WS_TABSTOP, "t"},
        {R"(AUTOCHECKBOX "t", 7, 1, 2, 3, 4)", "BUTTON", kChild | 3 | WS_TABSTOP, "t"},
        {R"(RADIOBUTTON "t", 7, 1, 2, 3, 4)", "BUTTON", kChild | 4 | WS_TABSTOP, "t"},
        {R"(AUTORADIOBUTTON "t", 7, 1, 2, 3, 4, WS_GROUP)", "BUTTON", kChild | 9 | WS_TABSTOP | WS_GROUP, "t"},
        {R"(GROUPBOX "t", 7, 1, 2, 3, 4)", "BUTTON", kChild | 7, "t"},
        {R"(EDITTEXT 7, 1, 2, 3, 4, ES_AUTOHSCROLL)", "EDIT", kChild | WS_BORDER | WS_TABSTOP | 0x80, ""},
        {R"(LISTBOX 7, 1, 2, 3, 4, LBS_SORT | WS_VSCROLL)", "LISTBOX", kChild | 1 | WS_BORDER | 2 | WS_VSCROLL, ""},
        {R"(COMBOBOX 7, 1, 2, 3, 4, CBS_DROPDOWNLIST | NOT CBS_SIMPLE)", "COMBOBOX", kChild | WS_TABSTOP | 2, ""},
        {R"(ICON "APP", 7, 1, 2, 3, 4)", "STATIC", kChild | 3, "APP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // Each statement is placed in a minimal dialog. Every row uses id 7 and the rectangle 1,
        // 2, 3, 4, so the checks after the table's own columns can be constants; a new row has to
        // keep those numbers.
        auto s = compile(std::string("D DIALOG 0,0,9,9\nBEGIN\n") + c.statement + "\nEND\n");
        const auto& controls = dialog(s, "D").controls;
        ASSERT_EQ(controls.size(), 1u);
        const auto& ctl = controls[0];
        EXPECT_EQ(ctl.class_name, c.class_name);
        EXPECT_EQ(ctl.style, c.style);
        EXPECT_EQ(ctl.text, c.text);
        EXPECT_EQ(ctl.id, 7);
        EXPECT_EQ(ctl.x, 1);
        EXPECT_EQ(ctl.y, 2);
        EXPECT_EQ(ctl.cx, 3);
        EXPECT_EQ(ctl.cy, 4);
    }
}

// Ids are stored as signed 16-bit values, so 65535 and -1 are the same id: 65535 - 65536 = -1. The
// ICON statement here also leaves out its size, which then reads as 0.
TEST(RcScript, ControlIdsWrapToSixteenBits) {
    auto s = compile("D DIALOG 0,0,9,9 BEGIN LTEXT \"a\", -1, 0,0,1,1\n LTEXT \"b\", 65535, 0,0,1,1\n"
                     "ICON 5, 1088, 3, 4 END");
    const auto& c = dialog(s, "D").controls;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].id, -1);
    EXPECT_EQ(c[1].id, -1);
    EXPECT_EQ(c[2].text, "#5");  // an icon known by number
    EXPECT_EQ(c[2].cx, 0);
}

TEST(RcScript, RawDataAndUserTypes) {
    TempDir dir;
    // The length of 4 is passed because the third byte is zero and would otherwise cut the string
    // short.
    dir.write("blob.bin", std::string("\x01\x02\x00\x03", 4));
    auto s = compile(R"(
        DLGINCLUDE RCDATA DISCARDABLE
        BEGIN
            "DIALOGS.H\0"
        END
        7 RCDATA { 1, -1, 0x12345678L "ab" }
        Logo PICTURE "blob.bin"
        Table 300 BEGIN 258 END
    )", dir.path());
    const auto* inc = s.find(ResType::RcData, "dlginclude");
    ASSERT_NE(inc, nullptr);
    // String data goes in byte for byte. The final zero is there because the script writes \0; no
    // terminator is added.
    EXPECT_EQ(std::get<rc::Bytes>(inc->content), rc::Bytes({'D', 'I', 'A', 'L', 'O', 'G', 'S', '.', 'H', 0}));
    EXPECT_EQ(inc->memory_flags, rc::kMoveable | rc::kPure | rc::kDiscardable);
    const auto* numbers = s.find(ResType::RcData, 7);
    ASSERT_NE(numbers, nullptr);
    // Plain numbers take two bytes and numbers with an L suffix four, low byte first: 1 gives 01
    // 00, -1 gives FF FF, and 0x12345678L gives 78 56 34 12. The string follows directly, without
    // a terminator or padding.
    EXPECT_EQ(std::get<rc::Bytes>(numbers->content),
              rc::Bytes({1, 0, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 'a', 'b'}));
    ASSERT_EQ(s.resources.size(), 4u);
    // Resources are kept in the order of the script, so index 2 is Logo and index 3 is Table. A
    // type that is a word keeps that word in upper case.
    EXPECT_EQ(s.resources[2].type_name, "PICTURE");
    EXPECT_EQ(std::get<rc::Bytes>(s.resources[2].content), rc::Bytes({1, 2, 0, 3}));
    // A numeric user type is stored as the enum's value itself. Its data, 258, is 0x0102 and is
    // written low byte first as 2, 1.
    EXPECT_EQ(static_cast<int>(s.resources[3].type), 300);
    EXPECT_EQ(std::get<rc::Bytes>(s.resources[3].content), rc::Bytes({2, 1}));
}

// The second inclusion of ids.h meets its guard. The header more.h uses IDM_ONE from the file that
// includes it, giving 101 * 2 = 202, and its redefinition of IDM_ONE sits in a branch that is
// skipped, so the value stays 101.
TEST(RcScript, IncludedHeadersGiveDefinesOnly) {
    TempDir dir;
    dir.write("ids.h", "#ifndef IDS_H\n#define IDS_H\n"
                       "int not_for_rc(void);  /* C code is ignored */\n"
                       "#define IDM_ONE 101\n#include \"more.h\"\n#endif\n");
    dir.write("more.h", "#define IDM_TWO (IDM_ONE * 2)\n#ifdef NOT_DEFINED\n#define IDM_ONE 5\n#else\n"
                        "#define IDM_THREE 303\n#endif\n");
    // The directory holds no windows.h, yet the angle-bracket include must not stop the script
    // from compiling. The quoted headers are found through the directory passed as the last
    // argument.
    auto s = compile("#include <windows.h>\n#include \"ids.h\"\n#include \"ids.h\"\n"
                     "#define NAMED_MENU 42\n"
                     "M MENU BEGIN MENUITEM \"a\", IDM_ONE\nMENUITEM \"b\", IDM_TWO\nMENUITEM \"c\", IDM_THREE END\n"
                     "NAMED_MENU MENU BEGIN MENUITEM \"d\", 1 END\n",
                     dir.path());
    const auto& items = std::get<rc::MenuDef>(s.find(ResType::Menu, "M")->content).items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, 101);
    EXPECT_EQ(items[1].id, 202);
    EXPECT_EQ(items[2].id, 303);
    // A resource name that a #define gives a number is that number.
    EXPECT_NE(s.find(ResType::Menu, 42), nullptr);
}

// ------------------------------------------------------------------------------------------------
// Errors: each malformed script fails with "file:line: message".

TEST(RcErrors, MalformedScriptsNameTheLine) {
    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"M MENU\nBEGIN\n  MENUITEM \"x\" 1\nEND\n", 3, "expected ',' after the item's text"},
        {"M MENU\nBEGIN\n  MENUITEM \"x\", 1\n", 2, "BEGIN without END"},
        {"M MENU\nBEGIN\n  MENUITEM \"x\", 1, CHEKED\nEND\n", 3, "expected a menu item option after ','"},
        {"M MENU\nBEGIN\nEND\n", 2, "the menu has no items"},
        {"M MENU\nBEGIN\n  POPUP \"p\"\n  BEGIN\n  END\nEND\n", 4, "popup \"p\" has no items"},
        {"M MENU\nBEGIN\n  ITEM \"x\", 1\nEND\n", 3, "expected MENUITEM, POPUP or END"},
        {"D DIALOG 0,0,9,9\nBEGIN\n  LTEXT \"a\", IDC_NOPE, 1,2,3,4\nEND\n", 3, "unknown symbol 'IDC_NOPE'"},
        {"D DIALOG 0,0,9,9\nBEGIN\n  BUTTON \"a\", 1, 1,2,3,4\nEND\n", 3, "unknown control statement 'BUTTON'"},
        {"D DIALOG 0,0,40000,9\nBEGIN\nEND\n", 1, "dialog width 40000 is out of range"},
        {"D DIALOG 0,0,9,9\nBEGIN\n  LTEXT \"a\", 70000, 1,2,3,4\nEND\n", 3, "control id 70000 is out of range"},
        {"D DIALOG 0,0,9,9\nSTYLE WS_POPUP |\nBEGIN\nEND\n", 3, "unknown symbol 'BEGIN'"},
        {"D DIALG 0,0,9,9\n", 1, "unknown resource type 'DIALG'"},
        {"A 5 BEGIN END\n", 1, "belongs to a standard resource type"},
        {"STRINGTABLE\nBEGIN\n  1, \"abc\nEND\n", 3, "unterminated string"},
        {"STRINGTABLE\nBEGIN\n  1, \"a\"\n  1, \"b\"\nEND\n", 4, "string 1 is defined twice"},
        {"STRINGTABLE\nBEGIN\nEND\n", 2, "the string table is empty"},
        {"\n/* open\n\n", 2, "unterminated comment"},
        {"K ACCELERATORS\nBEGIN\n  \"ab\", 1\nEND\n", 3, "must be one character"},
        {"K ACCELERATORS\nBEGIN\n  \"a\", 1, CONTROL\nEND\n", 3, "SHIFT and CONTROL need a VIRTKEY"},
        {"K ACCELERATORS\nBEGIN\n  \"a\", 1, VIRTKEY, ASCII\nEND\n", 3, "both VIRTKEY and ASCII"},
        {"K ACCELERATORS\nBEGIN\n  \"^C\", 1, VIRTKEY\nEND\n", 3, "cannot use ^"},
        {"M MENU\nBEGIN\n  MENUITEM \"x\", 12ab\nEND\n", 3, "malformed number"},
        {"R RCDATA\nBEGIN\n  70000\nEND\n", 3, "does not fit 16 bits"},
        {"#define TEXT \"t\"\nM MENU\nBEGIN\n  MENUITEM \"x\", TEXT\nEND\n", 4, "has no numeric value"},
        {"M MENU BEGIN MENUITEM \"x\", 1 END\n\nM MENU BEGIN MENUITEM \"y\", 2 END\n", 3, "already defined at test.rc:1"},
        {"\n, oops\n", 2, "expected a resource statement, found ','"},
        {"#ifdef X\nM MENU BEGIN MENUITEM \"x\", 1 END\n", 1, "#ifdef or #ifndef without #endif"},
        {"#if 1\n#endif\n", 1, "unsupported directive #if"},
        {"#endif\n", 1, "#endif without #ifdef"},
        {"#include \"missing.h\"\n", 1, "cannot open"},
        {"\nI ICON \"missing.ico\"\n", 2, "cannot open"},
        {"I ICON\n", 2, "expected a file name in double quotes after ICON"},
        {"M MENU BEGIN MENUITEM \"x\", 1/0 END\n", 1, "division by zero"},
    };
    // Both inputs nest far deeper than any real script. They must be turned down with an ordinary
    // RcError; a recursive parser without a depth limit could exhaust the stack on them. Just the
    // message is checked, not the line.
    std::string deep_expression = "M MENU BEGIN MENUITEM \"x\", " + std::string(100000, '(') + "1 END";
    std::string deep_menu = "M MENU\n";
    for (int i = 0; i < 1000; ++i) deep_menu += "BEGIN POPUP \"p\"\n";
    const std::pair<std::string, const char*> deep[] = {{deep_expression, "expression nested too deeply"},
                                                         {deep_menu, "popups nested too deeply"}};
    for (const auto& [script, message] : deep) {
        try {
            compile(script);
            // Reached when nothing was thrown. The failure is recorded without leaving the loop,
            // so the remaining cases still run; an exception of another type is not caught here
            // and fails the test.
            ADD_FAILURE() << "compiled without error";
        } catch (const rc::RcError& e) {
            EXPECT_NE(e.message().find(message), std::string::npos) << e.what();
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            compile(c.script);
            ADD_FAILURE() << "compiled without error";
        } catch (const rc::RcError& e) {
            EXPECT_EQ(e.pos().file, "test.rc");
            EXPECT_EQ(e.pos().line, c.line);
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
            // A search from the back that starts at position 0 can match nowhere but at the front,
            // so a result of 0 means the text begins with the prefix, for example "test.rc:3: ".
            EXPECT_EQ(std::string(e.what()).rfind("test.rc:" + std::to_string(c.line) + ": ", 0), 0u) << e.what();
        }
    }
}

// The malformed number is in a define that nothing uses, so this also shows that a define's value
// is checked when the header is read. The position carries the header's full path and its own line
// count, blank line included.
TEST(RcErrors, ErrorsInHeadersNameTheHeader) {
    TempDir dir;
    auto header = dir.write("bad.h", "#define A 1\n\n#define B 12ab\n");
    try {
        compile("#include \"bad.h\"\n", dir.path());
        ADD_FAILURE() << "compiled without error";
    } catch (const rc::RcError& e) {
        EXPECT_EQ(e.pos().file, header.string());
        EXPECT_EQ(e.pos().line, 3);
    }
}

TEST(RcErrors, ResourceFilesMustBeWhatTheStatementSays) {
    // The macro must be a string literal, because it is joined to "/res" by placing the two side
    // by side.
    const std::filesystem::path res = PICTAVO_SOURCE_DIR "/res";
    EXPECT_THROW(compile("I ICON \"kaptbmp.bmp\"", res), rc::RcError);
    EXPECT_THROW(compile("C CURSOR \"pictavo.ico\"", res), rc::RcError);
    EXPECT_THROW(compile("B BITMAP \"select.cur\"", res), rc::RcError);
    // The counterpart to the three failures: with the matching statement the same icon and cursor
    // load, so their rejection above comes from the mismatch and not from the files being missing
    // or unreadable.
    EXPECT_NO_THROW(compile("I ICON \"pictavo.ico\"\nC CURSOR \"select.cur\"\nB BITMAP \"aboutbmp.bmp\"", res));
}

// ------------------------------------------------------------------------------------------------
// Module definition

TEST(RcModuleDefinition, ReadsEveryStatement) {
    // A semicolon starts a comment except inside quotes, as the description shows, and both quote
    // characters are accepted. The input also contains statements whose values are not checked
    // below, such as STUB, CODE and IMPORTS; for those the test shows that they parse.
    auto def = rc::parse_module_definition(
        "; comment\nNAME  Demo WINDOWAPI\nDESCRIPTION \"A demo; with semicolon\"\nEXETYPE WINDOWS 3.1\n"
        "STUB 'WINSTUB.EXE'\nCODE PRELOAD MOVEABLE DISCARDABLE\nDATA PRELOAD MOVEABLE MULTIPLE\n"
        "HEAPSIZE 0x2000\nSTACKSIZE 12000\nEXPORTS\n  WndProc @1\n  AboutProc = About @7 RESIDENTNAME\n"
        "  Plain\nIMPORTS\n  KAPT.3\n",
        "demo.def");
    EXPECT_EQ(def.name, "Demo");
    EXPECT_EQ(def.description, "A demo; with semicolon");
    EXPECT_EQ(def.exetype, "WINDOWS 3.1");
    EXPECT_EQ(def.heap_size, 0x2000);
    EXPECT_EQ(def.stack_size, 12000);
    ASSERT_EQ(def.exports.size(), 3u);
    EXPECT_EQ(def.exports[0].name, "WndProc");
    EXPECT_EQ(def.exports[0].ordinal, 1);
    // In "AboutProc = About" the exported name is the left side, and that is what is kept as the
    // name.
    EXPECT_EQ(def.exports[1].name, "AboutProc");
    EXPECT_EQ(def.exports[1].ordinal, 7);
    // An export without an ordinal holds 0. Zero is therefore not available as a real ordinal, and
    // an explicit @0 is an error, as the next test checks.
    EXPECT_EQ(def.exports[2].ordinal, 0);
}

TEST(RcModuleDefinition, MalformedDefinitionsNameTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"DESCRIPTION 'x'\n", 1, "has no NAME"},
        {"NAME A\nHEAPSIZE 70000\n", 2, "HEAPSIZE 70000 is larger than 65535"},
        {"NAME A\nSTACKSIZE lots\n", 2, "is not a number"},
        {"NAME A\nCODE PRELOAD SHINY\n", 2, "unknown CODE attribute 'SHINY'"},
        {"NAME A\nEXPORTS\n  F @0\n", 3, "ordinal 0"},
        {"NAME A\nEXPORTS\n  F @2\n  G @2\n", 4, "ordinal @2 is used twice"},
        {"NAME A\nEXPORTS\n  F\n  f\n", 4, "exported twice"},
        {"NAME A\nDESCRIPTION 'open\n", 2, "unterminated quoted text"},
        {"NAME A\nVERSION 3\n", 2, "unknown statement 'VERSION'"},
        {"NAME A\nNAME B\n", 2, "NAME given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            rc::parse_module_definition(c.text, "m.def");
            ADD_FAILURE() << "parsed without error";
        } catch (const rc::RcError& e) {
            EXPECT_EQ(e.pos().line, c.line);
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
        }
    }
}

// ------------------------------------------------------------------------------------------------
// The command line and the generated source

TEST(RcCommandLine, FailureLeavesTheOldOutputAlone) {
    TempDir dir;
    auto def = dir.write("m.def", "NAME M\n");
    auto good = dir.write("good.rc", "M MENU BEGIN MENUITEM \"x\", 1 END\n");
    auto bad = dir.write("bad.rc", "M MENU BEGIN\nMENUITEM \"x\" 1 END\n");
    auto out = dir.path() / "out.cpp";
    std::ostringstream err;

    // The argument array borrows its strings from the path objects, which must stay alive during
    // the call. As in main, the first entry is the program name and is part of the count.
    const char* good_args[] = {"rc", good.c_str(), def.c_str(), "-o", out.c_str()};
    ASSERT_EQ(rc::run(5, good_args, err), 0) << err.str();
    std::ifstream written(out);
    // The parentheses around the first iterator are needed: without them the line would declare a
    // function named text.
    std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("#include \"internal/resource_table.h\""), std::string::npos);
    EXPECT_NE(text.find("const win16::res::Module win16_program_module"), std::string::npos);

    const char* bad_args[] = {"rc", bad.c_str(), def.c_str(), "-o", out.c_str()};
    EXPECT_EQ(rc::run(5, bad_args, err), 1);
    // The stream is shared with the successful run, so the message is searched for rather than
    // compared as a whole. The error carries the script's path as given on the command line.
    EXPECT_NE(err.str().find(bad.string() + ":2: expected ','"), std::string::npos) << err.str();
    // A new stream is opened because the first one has already been read to its end, and because
    // the check has to see what the path holds now.
    std::ifstream again(out);
    std::string after((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, text);
    // The four entries are m.def, good.rc, bad.rc and out.cpp. The empty braces become the end
    // iterator of the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4);  // no temp file left

    const char* usage[] = {"rc", good.c_str()};
    std::ostringstream usage_err;
    EXPECT_EQ(rc::run(2, usage, usage_err), 1);
    EXPECT_NE(usage_err.str().find("usage:"), std::string::npos);
}

// The input is ten bytes, with its literal split after \0 so that C++ does not read \07. The
// expected output always writes three octal digits, so the zero byte followed by '7' becomes \0007
// and is read back as two characters.
TEST(RcEmitter, StringLiteralsKeepEveryByte) {
    // An octal escape must not swallow a digit that follows it.
    EXPECT_EQ(rc::cpp_string_literal(std::string("a\"b\\c\td\0" "7\xff", 10)), R"("a\"b\\c\011d\0007\377")");
}

// The tables that the build generated from res/pictavo.rc and linked in hold, field by field,
// what rc's own reading of the script holds.
void expect_same_menu(const win16::res::MenuItem* items, uint16_t count, const std::vector<rc::MenuItemDef>& want) {
    // A failed ASSERT returns from this call alone, before the loop could run past the table. The
    // recursion ends at items without children, where the count must be 0 and the child pointer is
    // never read.
    ASSERT_EQ(count, want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].text);
        EXPECT_EQ(items[i].id, want[i].id);
        EXPECT_EQ(items[i].flags, want[i].flags);
        // The generated table stores a null pointer for a separator, while the script side has an
        // empty string. EXPECT_STREQ treats those two as different, so separators need their own
        // check.
        if (want[i].flags & rc::kMenuSeparator) EXPECT_EQ(items[i].text, nullptr);
        else EXPECT_STREQ(items[i].text, want[i].text.c_str());
        expect_same_menu(items[i].items, items[i].count, want[i].items);
    }
}

TEST(RcEmitter, GeneratedTablesMatchTheScript) {
    using namespace win16::res;
    // The script and the definition are read afresh when the test runs and compared with the
    // tables linked into the test program, so tables built from an older script make the test
    // fail.
    auto script = rc::compile_script_file(PICTAVO_SOURCE_DIR "/res/pictavo.rc");
    auto def = rc::parse_module_definition_file(PICTAVO_SOURCE_DIR "/res/pictavo.def");
    const Module& m = win16_program_module;
    EXPECT_STREQ(m.definition.name, def.name.c_str());
    EXPECT_STREQ(m.definition.description, def.description.c_str());
    EXPECT_EQ(m.definition.heap_size, def.heap_size);
    EXPECT_EQ(m.definition.stack_size, def.stack_size);
    ASSERT_EQ(m.definition.export_count, def.exports.size());
    for (size_t i = 0; i < def.exports.size(); ++i) EXPECT_STREQ(m.definition.exports[i], def.exports[i].name.c_str());
    // Entries are compared index by index below, so the generated table must also keep the
    // script's order, not just its contents.
    ASSERT_EQ(m.count, script.resources.size());
    for (size_t i = 0; i < m.count; ++i) {
        const auto& want = script.resources[i];
        const Resource& got = m.resources[i];
        SCOPED_TRACE(want.name.name);
        EXPECT_EQ(static_cast<uint16_t>(got.type), static_cast<uint16_t>(want.type));
        // A null name marks a resource known by number; otherwise the name is what identifies it,
        // and the id is left unchecked.
        if (want.name.is_number()) {
            EXPECT_EQ(got.name, nullptr);
            EXPECT_EQ(got.id, want.name.id);
        } else {
            EXPECT_STREQ(got.name, want.name.name.c_str());
        }
        EXPECT_EQ(got.memory_flags, want.memory_flags);
        // The kind of content on the script side decides how the untyped data pointer is cast. A
        // static_cast is not checked at run time, so each branch must name the structure that the
        // generator emits for that kind; a wrong pairing would read unrelated memory.
        if (auto* menu = std::get_if<rc::MenuDef>(&want.content)) {
            auto* table = static_cast<const Menu*>(got.data);
            expect_same_menu(table->items, table->count, menu->items);
        } else if (auto* accel = std::get_if<rc::AcceleratorTableDef>(&want.content)) {
            auto* table = static_cast<const AcceleratorTable*>(got.data);
            ASSERT_EQ(table->count, accel->items.size());
            for (size_t k = 0; k < accel->items.size(); ++k) {
                EXPECT_EQ(table->items[k].flags, accel->items[k].flags);
                EXPECT_EQ(table->items[k].key, accel->items[k].key);
                EXPECT_EQ(table->items[k].command, accel->items[k].command);
            }
        } else if (auto* d = std::get_if<rc::DialogDef>(&want.content)) {
            auto* t = static_cast<const Dialog*>(got.data);
            EXPECT_EQ(t->style, d->style);
            EXPECT_EQ(t->x, d->x);
            EXPECT_EQ(t->y, d->y);
            EXPECT_EQ(t->cx, d->cx);
            EXPECT_EQ(t->cy, d->cy);
            EXPECT_STREQ(t->caption, d->caption.c_str());
            // These two are compared with null and not with the script's values, so they hold as
            // long as no dialog in pictavo.rc has a MENU or CLASS statement. Adding one means
            // changing these checks.
            EXPECT_EQ(t->menu, nullptr);
            EXPECT_EQ(t->class_name, nullptr);
            EXPECT_EQ(t->point_size, d->point_size);
            EXPECT_STREQ(t->face, d->face.c_str());
            ASSERT_EQ(t->count, d->controls.size());
            for (size_t k = 0; k < d->controls.size(); ++k) {
                const auto& c = d->controls[k];
                const auto& g = t->items[k];
                EXPECT_STREQ(g.class_name, c.class_name.c_str());
                EXPECT_EQ(g.style, c.style);
                EXPECT_EQ(g.x, c.x);
                EXPECT_EQ(g.y, c.y);
                EXPECT_EQ(g.cx, c.cx);
                EXPECT_EQ(g.cy, c.cy);
                EXPECT_EQ(g.id, c.id);
                EXPECT_STREQ(g.text, c.text.c_str());
            }
        } else if (auto* block = std::get_if<rc::StringBlockDef>(&want.content)) {
            auto* t = static_cast<const StringTable*>(got.data);
            ASSERT_EQ(t->count, block->strings.size());
            for (size_t k = 0; k < block->strings.size(); ++k) {
                EXPECT_EQ(t->items[k].id, block->strings[k].id);
                EXPECT_STREQ(t->items[k].text, block->strings[k].text.c_str());
            }
        } else {
            // Everything left is raw bytes, such as pictures and RCDATA. If a new kind of content
            // were added without its own branch, std::get would throw here and fail the test.
            const auto& bytes = std::get<rc::Bytes>(want.content);
            auto* blob = static_cast<const Blob*>(got.data);
            ASSERT_EQ(blob->size, bytes.size());
            // This form of std::equal takes no end for the second range, so it relies on the size
            // check just above.
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), blob->data));
        }
    }
}

// ------------------------------------------------------------------------------------------------
// The program's own script

class PictavoScript : public ::testing::Test {
protected:
    // The script is compiled on first use and shared by the tests of this fixture, as a const
    // object so that none can disturb another. It lives until the program ends, so references
    // taken from it stay valid. If compiling throws, the static stays uninitialised and the next
    // call tries again.
    static const rc::Script& script() {
        static const rc::Script compiled = rc::compile_script_file(PICTAVO_SOURCE_DIR "/res/pictavo.rc");
        return compiled;
    }
};

TEST_F(PictavoScript, MenuMatchesTheCommandTable) {
    const auto* res = script().find(ResType::Menu, "MAINMENU");
    ASSERT_NE(res, nullptr);
    // One line per item, nesting shown by indentation: text, id, flags.
    std::ostringstream flat;
    // The lambda calls itself, so it needs a named std::function with a spelled-out type and
    // captures that name by reference. Each level of nesting adds two spaces.
    std::function<void(const std::vector<rc::MenuItemDef>&, int)> walk = [&](const auto& items, int depth) {
        for (const auto& item : items) {
            flat << std::string(depth * 2, ' ') << item.text << '|' << item.id << '|' << item.flags << '\n';
            walk(item.items, depth + 1);
        }
    };
    walk(std::get<rc::MenuDef>(res->content).items, 0);
    // The flags are printed in decimal: 16 is a popup, 8 a checked item, 2048 a separator, and
    // 16400 is 16384 + 16, a popup marked as help. Popups and separators print id 0. The \t in a
    // text is a real tab character.
    EXPECT_EQ(flat.str(),
              "&File|0|16\n"
              "  &Save...\tCtrl+S|110|0\n  &Copy\tCtrl+C|115|0\n  &Print...|120|0\n  |0|2048\n  E&xit|130|0\n"
              "&View|0|16\n"
              "  &Zoom|0|16\n"
              "    &50%|335|0\n    &100%|336|8\n    &200%|337|0\n    &400%|338|0\n"
              "  &Full Screen|310|0\n  Bitmap &Info...|315|0\n  &Clear Image|330|0\n"
              "&Options|0|16\n"
              "  &Window|210|8\n  &Client Area|220|0\n  &Rectangle|230|0\n  &Fixed Rectangle...|271|0\n"
              "  &Active Window|250|0\n  &Desktop|260|0\n  |0|2048\n  &Capture Cursor|270|0\n  |0|2048\n"
              "  &Enable Timer|280|0\n  &Set Timer...|285|0\n"
              "&Kapt!|400|0\n"
              "&Help|0|16400\n"
              "  Contents\tF1|401|0\n  |0|2048\n  &About Pictavo...|140|0\n");
    EXPECT_EQ(res->memory_flags, rc::kMoveable | rc::kPure | rc::kDiscardable);
}

TEST_F(PictavoScript, AcceleratorsAndStrings) {
    const auto* res = script().find(ResType::Accelerators, "kapt");
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->memory_flags, rc::kMoveable | rc::kPure);
    const auto& a = std::get<rc::AcceleratorTableDef>(res->content).items;
    ASSERT_EQ(a.size(), 3u);
    // The three keys agree with the shortcuts shown in the menu texts: F1 sends 401 like Contents,
    // Ctrl+S (0x53) sends 110 like Save, and Ctrl+C (0x43) sends 115 like Copy. A change to one
    // side needs the same change on the other.
    EXPECT_EQ(a[0].key, 0x70);
    EXPECT_EQ(a[0].flags, rc::kVirtKey);
    EXPECT_EQ(a[0].command, 401);
    EXPECT_EQ(a[1].key, 0x53);
    EXPECT_EQ(a[1].flags, rc::kVirtKey | rc::kControl);
    EXPECT_EQ(a[1].command, 110);
    EXPECT_EQ(a[2].key, 0x43);
    EXPECT_EQ(a[2].flags, rc::kVirtKey | rc::kControl);
    EXPECT_EQ(a[2].command, 115);

    const auto* strings = script().find(ResType::String, 1);
    ASSERT_NE(strings, nullptr);
    const auto& s = std::get<rc::StringBlockDef>(strings->content).strings;
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].id, 1);
    EXPECT_EQ(s[0].text, "Save DIB to");
}

TEST_F(PictavoScript, DialogTemplates) {
    // The style that most dialogs below share. DS_SETFONT is part of it because each of them names
    // a font; the exceptions are written in the table as bits removed from or added to this value.
    const uint32_t frame = DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    struct Want {
        const char* name;
        const char* caption;
        int16_t x, y, cx, cy;
        uint32_t style;
        const char* face;
        size_t controls;
    };
    const Want dialogs[] = {
        {"ABOUT", "About Pictavo", 76, 31, 234, 133, frame, "Helv", 4},
        {"SAVING", "Pictavo", 105, 44, 206, 37, (frame & ~WS_SYSMENU) | 0x00040000, "Helv", 3},
        {"PRINTING", "Pictavo", 115, 63, 210, 80, frame, "Helv", 6},
        {"PRINT", "Pictavo", 76, 31, 205, 92, frame, "Helv", 12},
        {"FILESAVE", "Open", 36, 24, 264, 134, frame & ~WS_VISIBLE, "Helv", 24},
        {"SIZE", "Size", 0, 0, 138, 81, frame, "MS Sans Serif", 6},
        {"TIMER", "Timer", 0, 0, 138, 73, frame, "MS Sans Serif", 5},
        {"INFO", "Bitmap Info", 0, 0, 98, 66, frame, "MS Sans Serif", 5},
    };
    for (const Want& w : dialogs) {
        SCOPED_TRACE(w.name);
        const auto& d = dialog(script(), w.name);
        EXPECT_EQ(d.caption, w.caption);
        EXPECT_EQ(d.x, w.x);
        EXPECT_EQ(d.y, w.y);
        EXPECT_EQ(d.cx, w.cx);
        EXPECT_EQ(d.cy, w.cy);
        EXPECT_EQ(d.style, w.style);
        EXPECT_EQ(d.point_size, 8);
        EXPECT_EQ(d.face, w.face);
        EXPECT_EQ(d.controls.size(), w.controls);
        EXPECT_EQ(script().find(ResType::Dialog, w.name)->memory_flags, rc::kMoveable | rc::kPure | rc::kDiscardable);
    }
}

TEST_F(PictavoScript, DialogControlRows) {
    struct Row {
        const char* dialog;
        // Position within the dialog, counted from 0 in the order of the script's statements, so
        // inserting a control shifts the rows after it.
        size_t index;
        int16_t id;
        const char* class_name;
        uint32_t style;  // besides WS_CHILD | WS_VISIBLE
        const char* text;
        int16_t x, y, cx, cy;
    };
    // A sample of controls, not the full set. The style column is combined with kChild before
    // comparing: the first row expects 0x50000000 | 0x00010000 | 1 = 0x50010001. Several controls
    // may share id -1, which is why rows are found by index and not by id.
    const Row rows[] = {
        {"ABOUT", 1, 1, "BUTTON", 1 | WS_TABSTOP, "O&K", 96, 114, 44, 14},
        {"ABOUT", 2, 127, "STATIC", 4, "", 0, 48, 234, 1},
        {"ABOUT", 3, 115, "STATIC", 3, "PICTAVO", 7, 9, 18, 20},
        {"SAVING", 2, 104, "STATIC", 1 | WS_GROUP, "filename", 56, 23, 146, 8},
        {"PRINT", 1, 119, "BUTTON", 9 | WS_GROUP | WS_TABSTOP, "&Best Fit", 21, 17, 44, 12},
        {"PRINT", 6, 202, "STATIC", 0, "&Y Axis", 69, 62, 25, 8},
        {"PRINT", 7, 201, "EDIT", WS_BORDER | WS_TABSTOP, "", 97, 60, 26, 12},
        {"FILESAVE", 1, 1152, "EDIT", 0x10 | 0x80 | 0x400 | WS_BORDER | WS_TABSTOP, "", 6, 16, 90, 12},
        {"FILESAVE", 3, -1, "STATIC", WS_GROUP, "&Directories:", 110, 6, 92, 9},
        {"FILESAVE", 9, 1137, "COMBOBOX", 3 | 0x10 | 0x40 | 0x100 | 0x200 | WS_BORDER | WS_VSCROLL | WS_TABSTOP, "",
         110, 112, 92, 68},
        {"FILESAVE", 12, 1038, "BUTTON", WS_GROUP | WS_TABSTOP, "&Help", 208, 46, 50, 14},
        {"FILESAVE", 15, 110, "BUTTON", 7 | WS_GROUP, "&File Type:", 6, 141, 98, 42},
        {"FILESAVE", 23, 109, "BUTTON", 9, "&24", 173, 167, 24, 10},
        {"SIZE", 5, 2, "BUTTON", WS_TABSTOP, "Cancel", 76, 63, 39, 14},
        {"TIMER", 4, -1, "STATIC", WS_GROUP, "Sec.", 95, 26, 16, 7},
        {"INFO", 3, 129, "STATIC", WS_GROUP, "", 42, 22, 34, 8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.dialog) + " #" + std::to_string(r.index));
        const auto& controls = dialog(script(), r.dialog).controls;
        // Guards the indexing below; if it fails, the rest of the rows are skipped too.
        ASSERT_LT(r.index, controls.size());
        const auto& c = controls[r.index];
        EXPECT_EQ(c.id, r.id);
        EXPECT_EQ(c.class_name, r.class_name);
        EXPECT_EQ(c.style, kChild | r.style);
        EXPECT_EQ(c.text, r.text);
        EXPECT_EQ(c.x, r.x);
        EXPECT_EQ(c.y, r.y);
        EXPECT_EQ(c.cx, r.cx);
        EXPECT_EQ(c.cy, r.cy);
    }
}

TEST_F(PictavoScript, PicturesAndDialogInclude) {
    struct Want {
        ResType type;
        const char* name;
        uint16_t flags;
    };
    const Want pictures[] = {
        {ResType::Icon, "PICTAVO", rc::kMoveable | rc::kPure | rc::kDiscardable},
        {ResType::Cursor, "SELECT", rc::kMoveable | rc::kPure | rc::kDiscardable},
        {ResType::Bitmap, "KAPTBMP", rc::kMoveable | rc::kPure},
        {ResType::Bitmap, "ABOUTBMP", rc::kMoveable | rc::kPure},
    };
    for (const Want& w : pictures) {
        SCOPED_TRACE(w.name);
        const auto* r = script().find(w.type, w.name);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->memory_flags, w.flags);
        EXPECT_GT(std::get<rc::Bytes>(r->content).size(), 100u);
    }
    const auto& splash = std::get<rc::Bytes>(script().find(ResType::Bitmap, "KAPTBMP")->content);
    // A BMP file starts with a 14-byte file header and a 40-byte info header, 54 bytes together.
    // The fields read below lie inside them, and their offsets count from the start of the file,
    // so the content must include the file header.
    ASSERT_GE(splash.size(), 54u);
    // Joins four bytes, low byte first, always from the splash picture. The width is stored as
    // 0x90, 0x01, 0, 0, which gives 144 + 256 = 400.
    auto le32 = [&](size_t at) { return splash[at] | splash[at + 1] << 8 | splash[at + 2] << 16 | splash[at + 3] << 24; };
    EXPECT_EQ(le32(18), 400);
    EXPECT_EQ(le32(22), 240);
    EXPECT_EQ(splash[28], 4);   // bits per pixel
    EXPECT_EQ(le32(30), 0);     // uncompressed
    const auto& about = std::get<rc::Bytes>(script().find(ResType::Bitmap, "ABOUTBMP")->content);
    ASSERT_GE(about.size(), 54u);
    EXPECT_EQ(about[28], 4);
    EXPECT_EQ(about[30], 2);    // BI_RLE4

    const auto* inc = script().find(ResType::RcData, "DLGINCLUDE");
    ASSERT_NE(inc, nullptr);
    const auto& bytes = std::get<rc::Bytes>(inc->content);
    // Both strings are built with their lengths, nine characters plus the zero that ends the name,
    // so that the zero byte takes part in the comparison.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("DIALOGS.H\0", 10));
    EXPECT_EQ(inc->memory_flags, rc::kMoveable | rc::kPure | rc::kDiscardable);
    // The total accounts for what the tests of this fixture look up: one menu, one accelerator
    // table, one string block, eight dialogs, four pictures and this entry make 16. A resource
    // added to the script has to be counted here.
    EXPECT_EQ(script().resources.size(), 16u);
}

TEST(PictavoModuleDefinition, NamesSizesAndExports) {
    auto def = rc::parse_module_definition_file(PICTAVO_SOURCE_DIR "/res/pictavo.def");
    EXPECT_EQ(def.name, "PICTAVO");
    EXPECT_EQ(def.description, "Windows Screen Capture Utility");
    EXPECT_EQ(def.heap_size, 8192);
    EXPECT_EQ(def.stack_size, 12000);
    std::vector<std::string> names;
    for (const auto& e : def.exports) names.push_back(e.name);
    // The whole list is compared, so the order of the exports counts as well as their names. The
    // extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ(names, (std::vector<std::string>{"WNDPROC", "FULLVIEWWNDPROC", "ABOUTDLGPROC", "PRINTDLGPROC",
                                               "SAVINGDLGPROC", "FILESAVEHOOKPROC", "FIXDLGPROC", "TIMERDLGPROC",
                                               "INFODLGPROC"}));
}

}  // namespace
