/*
 * Answers two separate questions about one key event: which key it is, and which character it
 * typed. The key lookup tries keypad digits, then the key's first level, then the typed keysym.
 * The character comes from the translated text when that is a single byte, else from a Unicode
 * keysym. Both answers use 0 for nothing, and InputPump::on_key drops an event for which both are
 * 0.
 */
#include "x11/keymap.h"

#include "x11/xlib.h"

#include <array>

#include "virtual_keys.h"

namespace win16::driver::x11 {

namespace {

// Punctuation keys of a US keyboard, by the codes the platform gives them.
constexpr int kVkSemicolon = 0xBA, kVkEquals = 0xBB, kVkComma = 0xBC, kVkMinus = 0xBD,
              kVkPeriod = 0xBE, kVkSlash = 0xBF, kVkGrave = 0xC0, kVkBracketLeft = 0xDB,
              kVkBackslash = 0xDC, kVkBracketRight = 0xDD, kVkApostrophe = 0xDE;

struct KeyName {
    unsigned long keysym;
    int vk;
};

// Several keysyms may share one code, as Return and keypad Enter do, but a keysym belongs here
// once: the scan in key_code_of takes the first match. Letters, digits and F1 to F12 are settled
// before the table is searched.
constexpr std::array kNamedKeys{
    KeyName{XK_Return, VK_RETURN},       KeyName{XK_KP_Enter, VK_RETURN},
    KeyName{XK_Escape, VK_ESCAPE},       KeyName{XK_Tab, VK_TAB},
    KeyName{XK_ISO_Left_Tab, VK_TAB},    KeyName{XK_BackSpace, VK_BACK},
    KeyName{XK_Delete, VK_DELETE},       KeyName{XK_KP_Delete, VK_DELETE},
    KeyName{XK_Insert, VK_INSERT},       KeyName{XK_KP_Insert, VK_INSERT},
    KeyName{XK_Home, VK_HOME},           KeyName{XK_KP_Home, VK_HOME},
    KeyName{XK_End, VK_END},             KeyName{XK_KP_End, VK_END},
    KeyName{XK_Prior, VK_PRIOR},         KeyName{XK_KP_Prior, VK_PRIOR},
    KeyName{XK_Next, VK_NEXT},           KeyName{XK_KP_Next, VK_NEXT},
    KeyName{XK_Left, VK_LEFT},           KeyName{XK_KP_Left, VK_LEFT},
    KeyName{XK_Up, VK_UP},               KeyName{XK_KP_Up, VK_UP},
    KeyName{XK_Right, VK_RIGHT},         KeyName{XK_KP_Right, VK_RIGHT},
    KeyName{XK_Down, VK_DOWN},           KeyName{XK_KP_Down, VK_DOWN},
    KeyName{XK_KP_Begin, VK_CLEAR},      KeyName{XK_Clear, VK_CLEAR},
    KeyName{XK_Shift_L, VK_SHIFT},       KeyName{XK_Shift_R, VK_SHIFT},
    KeyName{XK_Control_L, VK_CONTROL},   KeyName{XK_Control_R, VK_CONTROL},
    KeyName{XK_Alt_L, VK_MENU},          KeyName{XK_Alt_R, VK_MENU},
    KeyName{XK_Meta_L, VK_MENU},         KeyName{XK_Meta_R, VK_MENU},
    KeyName{XK_ISO_Level3_Shift, VK_MENU},
    KeyName{XK_space, VK_SPACE},         KeyName{XK_KP_Space, VK_SPACE},
    KeyName{XK_Caps_Lock, VK_CAPITAL},   KeyName{XK_Num_Lock, VK_NUMLOCK},
    KeyName{XK_Scroll_Lock, VK_SCROLL},  KeyName{XK_Pause, VK_PAUSE},
    KeyName{XK_Break, VK_CANCEL},        KeyName{XK_Print, VK_SNAPSHOT},
    KeyName{XK_Help, VK_HELP},           KeyName{XK_Select, VK_SELECT},
    KeyName{XK_KP_Multiply, VK_MULTIPLY}, KeyName{XK_KP_Add, VK_ADD},
    KeyName{XK_KP_Separator, VK_SEPARATOR}, KeyName{XK_KP_Subtract, VK_SUBTRACT},
    KeyName{XK_KP_Decimal, VK_DECIMAL},  KeyName{XK_KP_Divide, VK_DIVIDE},
    KeyName{XK_semicolon, kVkSemicolon}, KeyName{XK_equal, kVkEquals},
    KeyName{XK_comma, kVkComma},         KeyName{XK_minus, kVkMinus},
    KeyName{XK_period, kVkPeriod},       KeyName{XK_slash, kVkSlash},
    KeyName{XK_grave, kVkGrave},         KeyName{XK_bracketleft, kVkBracketLeft},
    KeyName{XK_backslash, kVkBackslash}, KeyName{XK_bracketright, kVkBracketRight},
    KeyName{XK_apostrophe, kVkApostrophe},
};

int key_code_of(unsigned long keysym) {
    // X numbers these keysyms in unbroken runs, so the distance from the first gives the code:
    // XK_c is 2 past XK_a and becomes 'C', as XK_C does.
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int>('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>('0' + (keysym - XK_0));
    if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<int>(VK_F1 + (keysym - XK_F1));
    for (const KeyName& key : kNamedKeys)
        if (key.keysym == keysym) return key.vk;
    return 0;
}

}  // namespace

int virtual_key_for(unsigned long typed, unsigned long unshifted) {
    // This has to precede the first-level lookup: with Num Lock on, keypad 7 types XK_KP_7 while
    // its first level is XK_KP_Home, which would give VK_HOME instead of VK_NUMPAD0 + 7.
    if (typed >= XK_KP_0 && typed <= XK_KP_9) return static_cast<int>(VK_NUMPAD0 + (typed - XK_KP_0));
    if (const int vk = key_code_of(unshifted)) return vk;
    // Reached when the first level has no code, as on a French keyboard, where the 1 key has
    // XK_ampersand there; with Shift it types XK_1 and gives '1'.
    return key_code_of(typed);
}

char32_t character_for(unsigned long typed, const char* text, int text_length) {
    if (text_length == 1) {
        // Where char is signed, Latin-1 bytes from 0x80 up would turn negative without this cast;
        // é must come out as 0xE9.
        const auto c = static_cast<unsigned char>(text[0]);
        return c == 0x7F ? 0 : c;  // Delete types nothing on the platform
    }
    // Keysyms 0x01000000 + code point stand for Unicode characters XLookupString leaves alone.
    constexpr unsigned long kUnicodeKeysym = 0x01000000;
    // For example, 0x010020AC gives 0x20AC, the euro sign.
    if (typed > kUnicodeKeysym && typed <= kUnicodeKeysym + 0x10FFFF) {
        const auto c = static_cast<char32_t>(typed - kUnicodeKeysym);
        // Surrogate values are not characters, so they fall through to 0.
        if (c < 0xD800 || c > 0xDFFF) return c;
    }
    return 0;
}

}  // namespace win16::driver::x11
