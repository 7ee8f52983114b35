// From X keysyms to the platform's virtual-key codes and typed characters. Pure functions, so the
// table can be tested without a server.
#pragma once

namespace win16::driver::x11 {

// The virtual-key code of a key, 0 when it has none. typed is the keysym the key produced with the
// modifiers in force (it tells keypad digits from keypad arrows by Num Lock); unshifted is the
// keysym of the key's first level (it makes Shift+1 the key '1', and 'a' and 'A' the key 'A').
int virtual_key_for(unsigned long typed, unsigned long unshifted);

// The character a key typed, 0 when none: the Latin-1 text XLookupString produced (it applies
// Control, so Ctrl+C is 3), or the character of a Unicode keysym. Delete types nothing.
char32_t character_for(unsigned long typed, const char* text, int text_length);

}  // namespace win16::driver::x11
