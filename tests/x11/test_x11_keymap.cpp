// Keysyms to the platform's virtual-key codes and characters.
#include <gtest/gtest.h>

#include "driver/x11/keymap.h"
#include "driver/x11/xlib.h"
#include "win16.h"

namespace {

using win16::driver::x11::character_for;
using win16::driver::x11::virtual_key_for;

// Checks two lookups: one from a pair of keysyms to a virtual-key code, the other from a keysym
// and the bytes that came with it to a character. The key lookup runs over a table of rows, each
// naming itself on failure. In both, 0 is the answer for a key or text with no counterpart.
struct KeyCase {
    const char* what;
    unsigned long typed;
    // Neither keysym is enough alone. For '!' the unshifted XK_1 gives '1', yet with Num Lock the
    // typed XK_KP_7 must win over the unshifted XK_KP_Home, or the key would come out as VK_HOME.
    unsigned long unshifted;
    int vk;
};

TEST(X11Keymap, VirtualKeys) {
    const KeyCase cases[] = {
        {"lower-case letter", XK_q, XK_q, 'Q'},
        {"shifted letter", XK_Q, XK_q, 'Q'},
        {"digit", XK_7, XK_7, '7'},
        {"shifted digit is the digit's key", XK_exclam, XK_1, '1'},
        {"F1", XK_F1, XK_F1, VK_F1},
        {"F12", XK_F12, XK_F12, VK_F12},
        {"arrows", XK_Left, XK_Left, VK_LEFT},
        {"down", XK_Down, XK_Down, VK_DOWN},
        {"Return", XK_Return, XK_Return, VK_RETURN},
        {"keypad Enter", XK_KP_Enter, XK_KP_Enter, VK_RETURN},
        {"Escape", XK_Escape, XK_Escape, VK_ESCAPE},
        {"Shift+Tab", XK_ISO_Left_Tab, XK_Tab, VK_TAB},
        {"BackSpace", XK_BackSpace, XK_BackSpace, VK_BACK},
        {"Delete", XK_Delete, XK_Delete, VK_DELETE},
        {"Home", XK_Home, XK_Home, VK_HOME},
        {"End", XK_End, XK_End, VK_END},
        {"Page Up", XK_Prior, XK_Prior, VK_PRIOR},
        {"Page Down", XK_Next, XK_Next, VK_NEXT},
        {"Shift", XK_Shift_R, XK_Shift_R, VK_SHIFT},
        {"Control", XK_Control_L, XK_Control_L, VK_CONTROL},
        {"Alt", XK_Alt_L, XK_Alt_L, VK_MENU},
        {"keypad digit with Num Lock", XK_KP_7, XK_KP_Home, VK_NUMPAD0 + 7},
        {"keypad Home without Num Lock", XK_KP_Home, XK_KP_Home, VK_HOME},
        {"keypad minus", XK_KP_Subtract, XK_KP_Subtract, VK_SUBTRACT},
        {"space", XK_space, XK_space, VK_SPACE},
        {"comma", XK_less, XK_comma, 0xBC},
        {"a key the platform has no code for", XK_eacute, XK_eacute, 0},
        {"nothing", NoSymbol, NoSymbol, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(virtual_key_for(c.typed, c.unshifted), c.vk) << c.what;
}

TEST(X11Keymap, Characters) {
    EXPECT_EQ(character_for(XK_a, "a", 1), U'a');
    EXPECT_EQ(character_for(XK_c, "\x03", 1), U'\x03') << "Ctrl+C";
    // The text is a single Latin-1 byte, whose value equals the code point: 0xE9 gives U+00E9.
    // Read as UTF-8, the lone byte would be an incomplete sequence.
    EXPECT_EQ(character_for(XK_eacute, "\xE9", 1), U'\u00E9') << "Latin-1 text";
    EXPECT_EQ(character_for(XK_Delete, "\x7F", 1), 0U) << "Delete types nothing";
    EXPECT_EQ(character_for(XK_F5, "", 0), 0U);
    // A Unicode keysym is 0x01000000 plus the code point, so the character is found even with no
    // text: 0x010020AC leaves 0x20AC.
    EXPECT_EQ(character_for(0x010020AC, "", 0), U'\u20AC') << "Unicode keysym";
    EXPECT_EQ(character_for(0x0100D800, "", 0), 0U) << "a surrogate is no character";
}

}  // namespace
