// KERNEL: the string routines, wsprintf, global memory and procedure instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kernel/kernel_internal.h"
#include "testing/scoped_system.h"
#include "win16.h"

namespace {

int sign(int v) {
    return (v > 0) - (v < 0);
}

// ---------------------------------------------------------------------------------------------
// Strings

TEST(KernelStrings, CopyAndConcatenate) {
    char buffer[32];
    EXPECT_EQ(lstrcpy(buffer, "Pict"), buffer);
    EXPECT_EQ(lstrcat(buffer, "avo"), buffer);
    EXPECT_STREQ(buffer, "Pictavo");
    EXPECT_EQ(lstrcat(buffer, ""), buffer);
    EXPECT_STREQ(buffer, "Pictavo");
    EXPECT_EQ(lstrlen(buffer), 7);
    EXPECT_EQ(lstrlen(""), 0);
    EXPECT_EQ(lstrlen(nullptr), 0);
    // Copying the tail of a string over its head, as a caller trimming a prefix does.
    EXPECT_STREQ(lstrcpy(buffer, buffer + 3), "tavo");
}

TEST(KernelStrings, NullPointersCopyNothing) {
    char buffer[8] = "keep";
    EXPECT_EQ(lstrcpy(nullptr, "x"), nullptr);
    EXPECT_EQ(lstrcpy(buffer, nullptr), nullptr);
    EXPECT_EQ(lstrcat(nullptr, "x"), nullptr);
    EXPECT_EQ(lstrcat(buffer, nullptr), nullptr);
    EXPECT_STREQ(buffer, "keep");
}

TEST(KernelStrings, CompareTable) {
    struct Case {
        const char* a;
        const char* b;
        int exact;        // sign of lstrcmp
        int ignore_case;  // sign of lstrcmpi
    };
    const Case cases[] = {
        {"abc", "abc", 0, 0},
        {"abcz", "abcdefg", 1, 1},      // the first difference decides, not the length
        {"abc", "abcd", -1, -1},
        {"", "a", -1, -1},
        {"HELLO", "hello", -1, 0},
        {"B", "a", -1, 1},              // case-blind, B comes after a
        {"abc", "ABD", 1, -1},
        {"_", "a", -1, -1},             // folded to lower case, '_' stays before letters
        {"_", "A", 1, -1},
        {"\xE9", "e", 1, 1},            // bytes above 0x7F are not negative
        {"\xC9T\xC9", "\xE9t\xE9", -1, 0},  // ANSI capital E acute pairs with small e acute
        {"\xDE", "\xFE", -1, 0},         // the last pair: capital and small thorn
        {"\xD7", "\xF7", -1, -1},       // multiplication and division signs are no pair
        {"\xDF", "\xFF", -1, -1},       // sharp s and y diaeresis have no capitals here
        {nullptr, "", 0, 0},            // a null string reads as empty
        {nullptr, "a", -1, -1},
        {"a", nullptr, 1, 1},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.a ? c.a : "(null)") + " vs " + (c.b ? c.b : "(null)");
        EXPECT_EQ(sign(lstrcmp(c.a, c.b)), c.exact) << label;
        EXPECT_EQ(sign(lstrcmp(c.b, c.a)), -c.exact) << label << " (reversed)";
        EXPECT_EQ(sign(lstrcmpi(c.a, c.b)), c.ignore_case) << label;
        EXPECT_EQ(sign(lstrcmpi(c.b, c.a)), -c.ignore_case) << label << " (reversed)";
    }
}

// ---------------------------------------------------------------------------------------------
// wsprintf

struct FormatCase {
    const char* call;
    std::function<int(char*)> run;
    const char* expected;
};

#define FORMAT_CASE(expected, ...) \
    FormatCase { #__VA_ARGS__, [](char* b) { return wsprintf(b, __VA_ARGS__); }, expected }

TEST(Wsprintf, FormatTable) {
    const FormatCase cases[] = {
        FORMAT_CASE("plain text", "plain text"),
        FORMAT_CASE("200x150", "%dx%d", 200, 150),
        FORMAT_CASE("-12,-3", "%d,%d", -12, -3),
        FORMAT_CASE("7 -7", "%i %i", 7, -7),
        // 16-bit values: the platform's int is 16 bits wide.
        FORMAT_CASE("-25536", "%d", 40000),
        FORMAT_CASE("-1", "%d", 65535),
        FORMAT_CASE("9029", "%d", 0x12345),
        FORMAT_CASE("-32768 32767", "%d %d", -32768, 32767),
        FORMAT_CASE("65535", "%u", -1),
        FORMAT_CASE("4464", "%u", 70000),
        FORMAT_CASE("2345 ABCD", "%x %X", 0x12345, 0xABCD),
        FORMAT_CASE("ffff", "%x", -1),
        // 32-bit LONG values.
        FORMAT_CASE("-100000", "%ld", -100000L),
        FORMAT_CASE("70000", "%li", 70000L),
        FORMAT_CASE("4000000000", "%lu", 4000000000L),
        FORMAT_CASE("-2147483648", "%ld", 0x80000000L),
        FORMAT_CASE("12345678 9ABCDEF0", "%lx %lX", 0x12345678L, 0x9ABCDEF0L),
        FORMAT_CASE("ffffffff", "%lx", -1L),
        FORMAT_CASE("-1", "%ld", 0xFFFFFFFFL),
        // Characters and strings.
        FORMAT_CASE("[A]", "[%c]", 'A'),
        FORMAT_CASE("[  A][A  ]", "[%3c][%-3c]", 'A', 'A'),
        FORMAT_CASE("name=Pictavo", "name=%s", "Pictavo"),
        FORMAT_CASE("(null)", "%s", static_cast<const char*>(nullptr)),
        FORMAT_CASE("(nu", "%.3s", static_cast<const char*>(nullptr)),
        FORMAT_CASE("Pic", "%.3s", "Pictavo"),
        FORMAT_CASE("", "%.0s", "Pictavo"),
        FORMAT_CASE("[   ab][ab   ]", "[%5s][%-5s]", "ab", "ab"),
        FORMAT_CASE("[  Pic]", "[%5.3s]", "Pictavo"),
        FORMAT_CASE("Pictavo", "%3s", "Pictavo"),
        // Flags and widths.
        FORMAT_CASE("[   42][42   ][00042]", "[%5d][%-5d][%05d]", 42, 42, 42),
        FORMAT_CASE("[-0042][-42  ]", "[%05d][%-05d]", -42, -42),
        FORMAT_CASE("[0xff][0XFF][0x00ff]", "[%#x][%#X][%#06x]", 255, 255, 255),
        FORMAT_CASE("[0][0x1234abcd]", "[%#x][%#lx]", 0, 0x1234ABCDL),
        FORMAT_CASE("[007][  007]", "[%.3d][%5.3u]", 7, 7),
        FORMAT_CASE("[0000012345]", "[%010lu]", 12345L),
        // A character that names no field is copied: "%%" is a percent sign.
        FORMAT_CASE("100%", "100%%"),
        FORMAT_CASE("a y b", "a %y b"),
        FORMAT_CASE("100", "100%"),  // a lone '%' at the end prints nothing
        FORMAT_CASE("5% of 200", "%d%% of %d", 5, 200),
    };
    for (const FormatCase& c : cases) {
        char buffer[1024];
        std::memset(buffer, '#', sizeof buffer);
        const int length = c.run(buffer);
        EXPECT_STREQ(buffer, c.expected) << c.call;
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.expected))) << c.call;
    }
}

// Every field whose meaning is the same as C's, checked against the C library's printf: numbers
// are handed to it already cut to the platform's widths.
TEST(Wsprintf, AgreesWithTheCLibrary) {
    const char* const flag_sets[] = {"", "-", "0", "#", "-0", "0#", "-#"};
    const char* const widths[] = {"", "1", "6", "12"};
    const char* const precisions[] = {"", ".0", ".3", ".8"};
    const long values[] = {0, 1, -1, 42, -42, 32767, -32768, 40000, 65535, 0x12345,
                           2147483647L, -2147483647L - 1, 0xDEADBEEFL};
    const char types[] = {'d', 'i', 'u', 'x', 'X'};
    int compared = 0;
    for (const char* flags : flag_sets) {
        for (const char* width : widths) {
            for (const char* precision : precisions) {
                for (const char type : types) {
                    const bool hex = type == 'x' || type == 'X';
                    if (std::strchr(flags, '#') && !hex) continue;  // '#' means nothing to C here
                    for (const bool is_long : {false, true}) {
                        const std::string field_start = std::string("[%") + flags + width + precision;
                        const std::string ours = field_start + (is_long ? "l" : "") + type + "]";
                        for (const long v : values) {
                            char got[1024];
                            char want[1024];
                            // The program passes an int for the short forms, a long for the "l" ones.
                            if (is_long) wsprintf(got, ours.c_str(), v);
                            else wsprintf(got, ours.c_str(), static_cast<int>(v));
                            const bool is_signed = type == 'd' || type == 'i';
                            if (is_long && is_signed) {
                                std::snprintf(want, sizeof want, (field_start + "ld]").c_str(),
                                              static_cast<long>(static_cast<int32_t>(v)));
                            } else if (is_long) {
                                std::snprintf(want, sizeof want, (field_start + "l" + type + "]").c_str(),
                                              static_cast<unsigned long>(static_cast<uint32_t>(v)));
                            } else if (is_signed) {
                                std::snprintf(want, sizeof want, (field_start + "d]").c_str(),
                                              static_cast<int>(static_cast<int16_t>(v)));
                            } else {
                                std::snprintf(want, sizeof want, (field_start + type + "]").c_str(),
                                              static_cast<unsigned>(static_cast<uint16_t>(v)));
                            }
                            EXPECT_STREQ(got, want) << ours << " with " << v;
                            ++compared;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 5000);

    for (const char* flags : {"", "-", "0"}) {
        for (const char* width : widths) {
            for (const char* precision : precisions) {
                for (const char* text : {"", "a", "Pictavo", "\xE9t\xE9"}) {
                    const std::string format = std::string("[%") + flags + width + precision + "s]";
                    char got[1024];
                    char want[1024];
                    wsprintf(got, format.c_str(), text);
                    std::snprintf(want, sizeof want, format.c_str(), text);
                    EXPECT_STREQ(got, want) << format << " with " << text;
                }
            }
        }
    }
}

TEST(Wsprintf, StopsAt1024CharactersWithTheNul) {
    const std::string thousand(1000, 'a');
    const std::string more(1000, 'b');
    struct Case {
        const char* name;
        std::function<int(char*)> run;
        std::string expected;
    };
    const Case cases[] = {
        {"two long strings", [&](char* b) { return wsprintf(b, "%s%s", thousand.c_str(), more.c_str()); },
         thousand + std::string(23, 'b')},
        {"a wide number", [](char* b) { return wsprintf(b, "x%2000d", 7); }, "x" + std::string(1022, ' ')},
        {"a left-aligned wide number", [](char* b) { return wsprintf(b, "%-99999d", 7); },
         "7" + std::string(1022, ' ')},
        {"a width past any integer", [](char* b) { return wsprintf(b, "%-184467440737095516160d", 7); },
         "7" + std::string(1022, ' ')},
        {"a precision past any integer", [](char* b) { return wsprintf(b, "%.99999999999999999999d", 7); },
         std::string(1022, '0') + "0"},
        {"long plain text", [&](char* b) { return wsprintf(b, (thousand + more).c_str()); },
         thousand + std::string(23, 'b')},
        {"exactly full", [&](char* b) { return wsprintf(b, "%s%.23s", thousand.c_str(), more.c_str()); },
         thousand + std::string(23, 'b')},
    };
    for (const Case& c : cases) {
        // Exactly the platform's 1024 bytes on the heap: the address sanitizer catches a write past.
        std::vector<char> buffer(1024, '#');
        const int length = c.run(buffer.data());
        EXPECT_EQ(length, 1023) << c.name;
        EXPECT_EQ(std::string(buffer.data()), c.expected) << c.name;
    }
    // A larger buffer shows that nothing is written past the 1024th byte.
    std::vector<char> roomy(1100, '#');
    wsprintf(roomy.data(), "%s%s", thousand.c_str(), more.c_str());
    EXPECT_EQ(roomy[1023], '\0');
    EXPECT_EQ(std::string(roomy.begin() + 1024, roomy.end()), std::string(76, '#'));
}

TEST(Wsprintf, NullArgumentsGiveAnEmptyResult) {
    EXPECT_EQ(wsprintf(nullptr, "%d", 5), 0);
    char buffer[8] = "keep";
    EXPECT_EQ(wsprintf(buffer, nullptr), 0);
    EXPECT_STREQ(buffer, "");
}

// ---------------------------------------------------------------------------------------------
// Global memory

TEST(GlobalMemory, MoveableBlockLifeCycle) {
    win16::testing::ScopedSystem sys(640, 480);
    const size_t before = win16::kernel::live_global_count();

    const HGLOBAL h = GlobalAlloc(GHND, 300);
    ASSERT_TRUE(h);
    EXPECT_EQ(GlobalSize(h), 300u);
    EXPECT_EQ(win16::kernel::live_global_count(), before + 1);

    auto* bytes = static_cast<BYTE*>(GlobalLock(h));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::count(bytes, bytes + 300, 0), 300);  // GMEM_ZEROINIT
    bytes[0] = 0x12;
    bytes[299] = 0x34;

    // A second lock gives the same memory and needs a second unlock.
    EXPECT_EQ(GlobalLock(h), bytes);
    EXPECT_EQ(GlobalFree(h), h) << "a locked block must not be freed";
    EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_FALSE(GlobalUnlock(h)) << "now unlocked";
    EXPECT_FALSE(GlobalUnlock(h)) << "unlocking an unlocked block keeps it unlocked";

    // The layer sees the bytes the program wrote.
    const auto seen = win16::kernel::global_block_bytes(h);
    ASSERT_EQ(seen.size(), 300u);
    EXPECT_EQ(seen[0], std::byte{0x12});
    EXPECT_EQ(seen[299], std::byte{0x34});

    EXPECT_FALSE(GlobalFree(h));
    EXPECT_EQ(win16::kernel::live_global_count(), before);

    // The handle is dead now.
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_TRUE(win16::kernel::global_block_bytes(h).empty());
}

TEST(GlobalMemory, FixedBlocksKeepNoLockCount) {
    win16::testing::ScopedSystem sys(640, 480);
    const HGLOBAL h = GlobalAlloc(GMEM_FIXED, 16);
    ASSERT_TRUE(h);
    void* p = GlobalLock(h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalFree(h)) << "a fixed block is never locked, so it can always be freed";
    EXPECT_EQ(GlobalSize(h), 0u);
}

TEST(GlobalMemory, ZeroInitialisationIsHonoured) {
    win16::testing::ScopedSystem sys(640, 480);
    constexpr DWORD kSize = 4096;
    // Without GMEM_ZEROINIT the contents are not promised; here they are visibly not zero, so
    // that a caller relying on zeroes it did not ask for fails in the tests.
    const HGLOBAL plain = GlobalAlloc(GMEM_MOVEABLE, kSize);
    ASSERT_TRUE(plain);
    auto* p = static_cast<BYTE*>(GlobalLock(plain));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(std::count(p, p + kSize, 0), static_cast<long>(kSize));
    std::memset(p, 0xA5, kSize);
    GlobalUnlock(plain);
    EXPECT_FALSE(GlobalFree(plain));

    for (UINT flags : {UINT(GMEM_FIXED | GMEM_ZEROINIT), UINT(GHND)}) {
        const HGLOBAL h = GlobalAlloc(flags, kSize);
        ASSERT_TRUE(h);
        auto* z = static_cast<BYTE*>(GlobalLock(h));
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(std::count(z, z + kSize, 0), static_cast<long>(kSize)) << "flags " << flags;
        GlobalUnlock(h);
        EXPECT_FALSE(GlobalFree(h));
    }
}

TEST(GlobalMemory, RequestsThatCannotBeMetFail) {
    win16::testing::ScopedSystem sys(640, 480);
    const size_t before = win16::kernel::live_global_count();
    for (DWORD bytes : {DWORD(0xFFFFFFFFu), DWORD((1u << 30) + 1), DWORD(0x80000000u)}) {
        EXPECT_FALSE(GlobalAlloc(GHND, bytes)) << bytes;
        EXPECT_FALSE(GlobalAlloc(GMEM_FIXED, bytes)) << bytes;
    }
    EXPECT_EQ(win16::kernel::live_global_count(), before);

    // A block of no bytes exists but has nothing to lock.
    const HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(GlobalSize(empty), 0u);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    EXPECT_FALSE(GlobalFree(empty));

    // Handles that were never given out.
    EXPECT_EQ(GlobalFree(HGLOBAL(0x7777)), HGLOBAL(0x7777));
    EXPECT_EQ(GlobalLock(HGLOBAL(0x7777)), nullptr);
    EXPECT_EQ(GlobalSize(HGLOBAL(0x7777)), 0u);
}

TEST(GlobalMemory, HandlesAreDistinctAndNotReusedAtOnce) {
    win16::testing::ScopedSystem sys(640, 480);
    std::set<WORD> seen;
    std::vector<HGLOBAL> handles;
    for (int i = 0; i < 50; ++i) {
        const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(i + 1));
        ASSERT_TRUE(h);
        EXPECT_TRUE(seen.insert(h.value).second) << "handle given twice: " << h.value;
        handles.push_back(h);
    }
    for (int i = 0; i < 50; ++i) EXPECT_EQ(GlobalSize(handles[i]), static_cast<DWORD>(i + 1));

    // A freed handle stays unknown: the next block gets another one.
    const HGLOBAL freed = handles[10];
    EXPECT_FALSE(GlobalFree(freed));
    const HGLOBAL next = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_TRUE(next);
    EXPECT_NE(next, freed);
    EXPECT_EQ(GlobalSize(freed), 0u);

    handles[10] = next;
    for (const HGLOBAL h : handles) EXPECT_FALSE(GlobalFree(h));
}

TEST(GlobalMemory, RunningOutOfHandlesFailsCleanly) {
    win16::testing::ScopedSystem sys(640, 480);
    const size_t before = win16::kernel::live_global_count();
    std::vector<HGLOBAL> handles;
    for (;;) {
        const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!h) break;
        handles.push_back(h);
        ASSERT_LE(handles.size(), 0xFFFFu) << "more blocks than 16-bit handles";
    }
    EXPECT_EQ(before + handles.size(), 0xFFFFu);
    // One freed handle can be given out again once every other one is taken.
    EXPECT_FALSE(GlobalFree(handles[123]));
    const HGLOBAL again = GlobalAlloc(GMEM_MOVEABLE, 4);
    EXPECT_EQ(again, handles[123]);
    // The system's shutdown frees whatever is left; the leak checker would report otherwise.
}

TEST(GlobalMemory, ShutdownFreesWhatIsLeft) {
    {
        win16::testing::ScopedSystem sys(640, 480);
        const size_t before = win16::kernel::live_global_count();
        ASSERT_TRUE(GlobalAlloc(GHND, 1000));
        ASSERT_TRUE(GlobalLock(GlobalAlloc(GHND, 1000)));
        EXPECT_EQ(win16::kernel::live_global_count(), before + 2);
    }
    EXPECT_EQ(win16::kernel::live_global_count(), 0u);
}

TEST(GlobalMemory, CallsWithoutASystemFail) {
    ASSERT_FALSE(win16::booted());
    EXPECT_FALSE(GlobalAlloc(GHND, 10));
    EXPECT_EQ(GlobalLock(HGLOBAL(1)), nullptr);
    EXPECT_FALSE(GlobalUnlock(HGLOBAL(1)));
    EXPECT_EQ(GlobalFree(HGLOBAL(1)), HGLOBAL(1));
    EXPECT_EQ(GlobalSize(HGLOBAL(1)), 0u);
    EXPECT_TRUE(win16::kernel::global_block_bytes(HGLOBAL(1)).empty());
}

// ---------------------------------------------------------------------------------------------
// Procedure instances

BOOL CALLBACK doubling_dialog_proc(HWND, UINT message, WPARAM wParam, LPARAM) {
    return message == WM_INITDIALOG ? static_cast<BOOL>(wParam * 2) : FALSE;
}

// The program makes an instance of a dialog procedure and hands it on as the dialog procedure.
TEST(ProcInstance, TheInstanceCallsTheProcedure) {
    const FARPROC instance =
        MakeProcInstance(reinterpret_cast<FARPROC>(doubling_dialog_proc), HINSTANCE(1));
    ASSERT_NE(instance, nullptr);
    const auto proc = reinterpret_cast<DLGPROC>(instance);
    EXPECT_EQ(proc(HWND(), WM_INITDIALOG, 21, 0), 42);
    EXPECT_EQ(proc(HWND(), WM_COMMAND, 21, 0), FALSE);
    FreeProcInstance(instance);
}

}  // namespace
