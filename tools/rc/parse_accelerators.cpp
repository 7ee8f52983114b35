// ACCELERATORS: key, command [, VIRTKEY | ASCII] [, NOINVERT] [, SHIFT] [, CONTROL] [, ALT].
#include <cctype>

#include "script_parser.h"

namespace rc {

void ScriptParser::parse_accelerators(ResourceDef& res) {
    AcceleratorTableDef table;
    Token begin = expect_begin("the accelerator table");
    while (!at_end_of_block(begin)) table.items.push_back(parse_accelerator());
    if (table.items.empty()) fail(begin.pos, "the accelerator table is empty");
    res.content = std::move(table);
}

// The key comes first in the script, but its meaning depends on options that come after the
// command. So the key is only checked for form at first, kept as text or number, and turned into
// accel.key once VIRTKEY is known.
AcceleratorDef ScriptParser::parse_accelerator() {
    AcceleratorDef accel;
    // A copy, since its position is still needed for errors after the stream has moved on.
    Token key_token = in_.peek();
    std::string key_text;
    bool from_string = key_token.kind == TokenKind::String;
    int64_t key_number = 0;
    if (from_string) {
        in_.next();
        key_text = key_token.text;
        bool caret = key_text.size() == 2 && key_text[0] == '^';
        if (key_text.size() != 1 && !caret)
            fail(key_token.pos, "accelerator key \"" + key_text + "\" must be one character or ^ and a letter");
        if (caret && !std::isalpha(static_cast<unsigned char>(key_text[1])))
            fail(key_token.pos, "accelerator key \"" + key_text + "\": ^ must be followed by a letter");
    } else {
        key_number = number_in("accelerator key", 0, 65535);
    }
    expect_comma("the accelerator key");
    accel.command = command_id("command id");

    bool virtkey = false, ascii = false;
    // Takes options in any order, with or without commas between them. A repeated option changes
    // nothing, and the first other token ends the list unless a comma came before it.
    for (;;) {
        bool comma = accept_comma();
        const Token& t = in_.peek();
        if (t.is_keyword("VIRTKEY")) virtkey = true;
        else if (t.is_keyword("ASCII")) ascii = true;
        else if (t.is_keyword("NOINVERT")) accel.flags |= kNoInvert;
        else if (t.is_keyword("SHIFT")) accel.flags |= kShift;
        else if (t.is_keyword("CONTROL")) accel.flags |= kControl;
        else if (t.is_keyword("ALT")) accel.flags |= kAlt;
        else {
            if (comma) fail(t.pos, "expected an accelerator option after ',', found '" + t.text + "'");
            break;
        }
        in_.next();
    }
    // These checks wait for the whole list because VIRTKEY may follow SHIFT or CONTROL. ALT is
    // accepted without VIRTKEY.
    if (virtkey && ascii) fail(key_token.pos, "an accelerator cannot be both VIRTKEY and ASCII");
    if (!virtkey && (accel.flags & (kShift | kControl)))
        fail(key_token.pos, "SHIFT and CONTROL need a VIRTKEY accelerator");

    if (virtkey) {
        accel.flags |= kVirtKey;
        if (from_string) {
            if (key_text[0] == '^') fail(key_token.pos, "a VIRTKEY accelerator cannot use ^");
            // Letters and digits are their own virtual-key codes (letters in upper case).
            unsigned char c = static_cast<unsigned char>(key_text[0]);
            if (!std::isalnum(c)) fail(key_token.pos, "VIRTKEY \"" + key_text + "\" is not a letter or digit");
            // Both "a" and "A" give 65, so the case of the letter does not ask for SHIFT; that
            // needs its own option.
            accel.key = static_cast<uint16_t>(std::toupper(c));
        } else {
            // A number is taken as the virtual-key code itself; number_in() was given the range 0
            // to 65535, which fits the field.
            accel.key = static_cast<uint16_t>(key_number);
        }
    } else if (from_string) {
        unsigned char c = static_cast<unsigned char>(key_text[0]);
        accel.key = key_text[0] == '^' ? static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(key_text[1])) - '@')
                                       : static_cast<uint16_t>(c);
    } else {
        accel.key = static_cast<uint16_t>(key_number);
    }
    return accel;
}

}  // namespace rc
