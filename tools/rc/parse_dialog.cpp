// DIALOG: the template's position and size, its STYLE, CAPTION, FONT, MENU and CLASS statements,
// then its controls: CONTROL statements and the short forms with the styles they imply.
#include <cctype>

#include "expression.h"
#include "script_parser.h"

namespace rc {

namespace {

// WS_CAPTION contains the WS_BORDER bit, so a window with a caption has a border too.
constexpr uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000,
                   WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_SYSMENU = 0x00080000,
                   WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000, DS_SETFONT = 0x40;

// What stands between the keyword and the position: text and id, the id alone, or an icon's name
// and id. Only Icon may leave out the size.
enum class Operands { TextIdRect, IdRect, Icon };

// A resource known by number, written as the template names it: "#12". (Appended rather than
// "#" + std::to_string(...), on which GCC 12 at -O3 warns falsely.)
std::string numbered_name(uint16_t id) { return std::string("#").append(std::to_string(id)); }

struct ControlKind {
    const char* keyword;
    const char* class_name;
    uint32_t style;  // implied, besides WS_CHILD | WS_VISIBLE
    Operands operands;
};

// Drives the short forms in parse_control(); CONTROL is absent because its operands come in
// another order. PUSHBUTTON, for example, ends up as WS_CHILD | WS_VISIBLE | WS_TABSTOP =
// 0x50010000.
const ControlKind kControlKinds[] = {
    {"LTEXT", "STATIC", 0x00 /*SS_LEFT*/ | WS_GROUP, Operands::TextIdRect},
    {"CTEXT", "STATIC", 0x01 /*SS_CENTER*/ | WS_GROUP, Operands::TextIdRect},
    {"RTEXT", "STATIC", 0x02 /*SS_RIGHT*/ | WS_GROUP, Operands::TextIdRect},
    {"PUSHBUTTON", "BUTTON", 0x00 /*BS_PUSHBUTTON*/ | WS_TABSTOP, Operands::TextIdRect},
    {"DEFPUSHBUTTON", "BUTTON", 0x01 /*BS_DEFPUSHBUTTON*/ | WS_TABSTOP, Operands::TextIdRect},
    {"CHECKBOX", "BUTTON", 0x02 /*BS_CHECKBOX*/ | WS_TABSTOP, Operands::TextIdRect},
    {"AUTOCHECKBOX", "BUTTON", 0x03 /*BS_AUTOCHECKBOX*/ | WS_TABSTOP, Operands::TextIdRect},
    {"RADIOBUTTON", "BUTTON", 0x04 /*BS_RADIOBUTTON*/ | WS_TABSTOP, Operands::TextIdRect},
    {"AUTORADIOBUTTON", "BUTTON", 0x09 /*BS_AUTORADIOBUTTON*/ | WS_TABSTOP, Operands::TextIdRect},
    {"GROUPBOX", "BUTTON", 0x07 /*BS_GROUPBOX*/, Operands::TextIdRect},
    {"EDITTEXT", "EDIT", 0x00 /*ES_LEFT*/ | WS_BORDER | WS_TABSTOP, Operands::IdRect},
    {"LISTBOX", "LISTBOX", 0x01 /*LBS_NOTIFY*/ | WS_BORDER, Operands::IdRect},
    {"COMBOBOX", "COMBOBOX", 0x01 /*CBS_SIMPLE*/ | WS_TABSTOP, Operands::IdRect},
    {"SCROLLBAR", "SCROLLBAR", 0x00 /*SBS_HORZ*/, Operands::IdRect},
    {"ICON", "STATIC", 0x03 /*SS_ICON*/, Operands::Icon},
};

// The predefined classes are written in upper case whatever the script's spelling.
std::string class_name(const Token& t) {
    static const char* predefined[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR"};
    for (const char* name : predefined)
        if (equal_ignoring_case(t.text, name)) return name;
    // Any other class is the program's own and keeps the script's spelling.
    return t.text;
}

}  // namespace

void ScriptParser::parse_dialog(ResourceDef& res) {
    DialogDef dialog;
    dialog.x = coordinate("dialog x");
    expect_comma("the dialog's x");
    dialog.y = coordinate("dialog y");
    expect_comma("the dialog's y");
    dialog.cx = coordinate("dialog width");
    expect_comma("the dialog's width");
    dialog.cy = coordinate("dialog height");
    parse_dialog_options(dialog);

    Token begin = expect_begin("the dialog's controls");
    while (!at_end_of_block(begin)) dialog.controls.push_back(parse_control(in_.next()));
    res.content = std::move(dialog);
}

// Takes the statements in any order until a token that is none of them, which is left for
// expect_begin(). When one is repeated, the later value wins. The style is built in a local and
// completed after the loop, so STYLE may come before or after CAPTION and FONT without losing
// their bits.
void ScriptParser::parse_dialog_options(DialogDef& dialog) {
    bool have_caption = false;
    uint32_t style = WS_POPUP | WS_BORDER | WS_SYSMENU;  // the platform's default
    for (;;) {
        const Token& t = in_.peek();
        if (t.is_keyword("STYLE")) {
            in_.next();
            // Starts from 0 rather than the default, so a STYLE statement replaces the default
            // bits instead of adding to them.
            style = parse_style_expression(in_, symbols_, 0);
        } else if (t.is_keyword("CAPTION")) {
            in_.next();
            dialog.caption = expect_string("the caption").text;
            have_caption = true;
        } else if (t.is_keyword("FONT")) {
            in_.next();
            // At least 1, because 0 in point_size means that there was no FONT statement.
            dialog.point_size = static_cast<uint16_t>(number_in("font point size", 1, 0x7FFF));
            expect_comma("the font's point size");
            dialog.face = expect_string("the font's face name").text;
        } else if (t.is_keyword("MENU")) {
            in_.next();
            Token name = in_.next();
            NameOrId menu = name_from_token(name, "menu name");
            // The field is one string, so a menu known by number is stored in the "#12" form.
            dialog.menu = menu.is_number() ? numbered_name(menu.id) : menu.name;
        } else if (t.is_keyword("CLASS")) {
            in_.next();
            Token name = in_.next();
            if (name.kind != TokenKind::String && name.kind != TokenKind::Identifier)
                fail(name.pos, "expected a class name after CLASS");
            dialog.class_name = name.text;
        } else {
            break;
        }
    }
    // Depends on the statement having been seen, not on its text, so an empty caption also gets
    // the bar. The default 0x80880000 becomes 0x80C80000 with a caption, and 0x80C80040 with a
    // font as well.
    if (have_caption) style |= WS_CAPTION;  // a caption needs its bar
    if (dialog.point_size != 0) style |= DS_SETFONT;
    dialog.style = style;
}

// The caller has already taken the keyword from the stream. CONTROL names its class and must give
// its style before the position; the short forms get both from the table and may add a style at
// the end.
ControlDef ScriptParser::parse_control(const Token& keyword) {
    ControlDef control;
    const uint32_t base = WS_CHILD | WS_VISIBLE;

    if (keyword.is_keyword("CONTROL")) {
        control.text = expect_string("the control's text").text;
        expect_comma("the control's text");
        control.id = control_id();
        expect_comma("the control id");
        Token cls = in_.next();
        if (cls.kind != TokenKind::String && cls.kind != TokenKind::Identifier)
            fail(cls.pos, "expected the control's class name");
        control.class_name = class_name(cls);
        expect_comma("the class name");
        control.style = parse_style_expression(in_, symbols_, base);
        expect_comma("the style");
        control.x = coordinate("x");
        expect_comma("x");
        control.y = coordinate("y");
        expect_comma("y");
        control.cx = coordinate("width");
        expect_comma("the width");
        control.cy = coordinate("height");
        return control;
    }

    const ControlKind* kind = nullptr;
    // The keywords in the table are all different, so going on after a match cannot change the
    // result.
    for (const ControlKind& k : kControlKinds)
        if (keyword.is_keyword(k.keyword)) kind = &k;
    if (!kind) fail(keyword.pos, "unknown control statement '" + keyword.text + "'");
    control.class_name = kind->class_name;

    if (kind->operands == Operands::TextIdRect) {
        control.text = expect_string("the control's text").text;
        expect_comma("the control's text");
    } else if (kind->operands == Operands::Icon) {
        Token name = in_.next();
        // A quoted icon name is used exactly as written; anything else goes through
        // name_from_token(), and a number becomes "#12".
        if (name.kind == TokenKind::String) {
            control.text = name.text;
        } else {
            NameOrId icon = name_from_token(name, "icon name");
            control.text = icon.is_number() ? numbered_name(icon.id) : icon.name;
        }
        expect_comma("the icon name");
    }
    control.id = control_id();
    expect_comma("the control id");
    control.x = coordinate("x");
    expect_comma("x");
    control.y = coordinate("y");
    bool size_optional = kind->operands == Operands::Icon;
    // Without a comma after y the icon ends here with cx and cy left at 0. A comma commits it to a
    // width and height, so a style can be given only after a size.
    if (size_optional && !in_.peek().is_punct(',')) {
        control.style = base | kind->style;
        return control;
    }
    expect_comma("y");
    control.cx = coordinate("width");
    expect_comma("the width");
    control.cy = coordinate("height");
    control.style = base | kind->style;
    // The expression starts from the implied style, so the script refines those bits and need not
    // repeat them.
    if (accept_comma()) control.style = parse_style_expression(in_, symbols_, control.style);
    return control;
}

}  // namespace rc
