// MENU: POPUP and MENUITEM statements, nested between BEGIN and END (or braces).
#include "script_parser.h"

namespace rc {

// The opening token is kept so that an empty menu, or an error in its block, can be reported where
// the block starts.
void ScriptParser::parse_menu(ResourceDef& res) {
    MenuDef menu;
    Token begin = expect_begin("the menu");
    parse_menu_items(menu.items, begin);
    if (menu.items.empty()) fail(begin.pos, "the menu has no items");
    res.content = std::move(menu);
}

// Calls itself for each popup, so the items form a tree that is filled from the inside out: a
// popup is complete before it is moved into its parent's list.
void ScriptParser::parse_menu_items(std::vector<MenuItemDef>& items, const Token& begin) {
    // Bounds the recursion. The menu itself counts as level 1 and a popup directly in it as level
    // 2; the level is given back when the block ends.
    if (++menu_depth_ > kMaxMenuDepth) fail(begin.pos, "popups nested too deeply");
    while (!at_end_of_block(begin)) {
        Token keyword = in_.next();
        MenuItemDef item;
        if (keyword.is_keyword("MENUITEM")) {
            if (in_.peek().is_keyword("SEPARATOR")) {
                in_.next();
                // A separator has no text, command or options, so text and id keep their empty
                // defaults.
                item.flags = kMenuSeparator;
            } else {
                item.text = expect_string("the item's text").text;
                expect_comma("the item's text");
                item.id = command_id("command id");
                item.flags = parse_menu_options();
            }
        } else if (keyword.is_keyword("POPUP")) {
            item.text = expect_string("the popup's text").text;
            // The popup flag comes from the keyword, not from an option: POPUP "File", GRAYED
            // gives 0x0001 | 0x0010 = 0x0011.
            item.flags = static_cast<uint16_t>(parse_menu_options() | kMenuPopup);
            Token inner = expect_begin("the popup's items");
            parse_menu_items(item.items, inner);
            if (item.items.empty()) fail(inner.pos, "popup \"" + item.text + "\" has no items");
        } else {
            fail(keyword.pos, "expected MENUITEM, POPUP or END in the menu, found '" + keyword.text + "'");
        }
        items.push_back(std::move(item));
    }
    --menu_depth_;
}

// Options after an item: CHECKED, GRAYED, INACTIVE, HELP, MENUBREAK, MENUBARBREAK, each
// optionally preceded by a comma.
uint16_t ScriptParser::parse_menu_options() {
    struct Option {
        const char* keyword;
        uint16_t flag;
    };
    static const Option options[] = {
        {"CHECKED", kMenuChecked}, {"GRAYED", kMenuGrayed},       {"INACTIVE", kMenuDisabled},
        {"HELP", kMenuHelp},       {"MENUBREAK", kMenuBreak},     {"MENUBARBREAK", kMenuBarBreak},
    };
    uint16_t flags = 0;
    for (;;) {
        bool comma = accept_comma();
        const Token& t = in_.peek();
        const Option* found = nullptr;
        for (const Option& o : options)
            if (t.is_keyword(o.keyword)) found = &o;
        if (!found) {
            // A comma promises another option. Without one, an unknown token just ends the list
            // and stays in the stream for the caller.
            if (comma) fail(t.pos, "expected a menu item option after ',', found '" + t.text + "'");
            return flags;
        }
        // Flags add up, so CHECKED, GRAYED gives 0x0008 | 0x0001 = 0x0009, and repeating an option
        // has no effect.
        flags |= found->flag;
        in_.next();
    }
}

}  // namespace rc
