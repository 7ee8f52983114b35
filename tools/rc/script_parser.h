// The parser of resource statements. One member function per statement kind; each lives in its
// own file (parse_menu.cpp, parse_dialog.cpp, ...), the shared helpers in script_parser.cpp.
#pragma once

#include <map>

#include "model.h"
#include "preprocessor.h"

namespace rc {

class ScriptParser {
public:
    ScriptParser(Preprocessor& in, SymbolTable& symbols);
    Script parse();

private:
    // statements
    void parse_resource(const Token& name_token);
    void parse_menu(ResourceDef& res);
    void parse_menu_items(std::vector<MenuItemDef>& items, const Token& begin);
    uint16_t parse_menu_options();
    void parse_accelerators(ResourceDef& res);
    AcceleratorDef parse_accelerator();
    void parse_dialog(ResourceDef& res);
    void parse_dialog_options(DialogDef& dialog);
    ControlDef parse_control(const Token& keyword);
    void parse_string_table(const Token& keyword);
    void parse_file_resource(ResourceDef& res, const Token& type_token);
    void parse_raw_data(ResourceDef& res);

    // shared helpers
    uint16_t parse_memory_options(uint16_t defaults);
    NameOrId name_from_token(const Token& t, const char* what);
    std::string name_text(const NameOrId& n) const;
    Token expect_string(const char* what);
    void expect_comma(const char* after);
    bool accept_comma();
    Token expect_begin(const char* what);
    bool at_end_of_block(const Token& begin);  // consumes END or }
    int64_t number(const char* what);
    int64_t number_in(const char* what, int64_t low, int64_t high);
    int16_t coordinate(const char* what);
    int16_t control_id();
    uint16_t command_id(const char* what);
    void add(ResourceDef res);

    static bool is_begin(const Token& t);
    static bool is_end(const Token& t);

    Preprocessor& in_;
    SymbolTable& symbols_;
    Script script_;
    std::map<uint16_t, size_t> string_blocks_;
    static constexpr int kMaxMenuDepth = 16;
    int menu_depth_ = 0;  // block number -> index in script_.resources
};

}  // namespace rc
