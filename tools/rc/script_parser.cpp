/*
 * Reads the resource statements of a script and gathers them in script_. parse takes one statement
 * after another and hands it to parse_string_table or parse_resource, which chooses the parser for
 * the body by the type keyword. The helpers below are shared by the statement parsers: they take
 * tokens from the preprocessor, check kind and range, and fail with a source position. Tokens are
 * peeked at where the choice of parser depends on them, so the chosen one still finds its first
 * token unread.
 */
#include "script_parser.h"

#include <algorithm>
#include <cctype>

#include "expression.h"

namespace rc {

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string shown(const Token& t) {
    switch (t.kind) {
    case TokenKind::End: return "the end of the file";
    case TokenKind::String: return "\"" + t.text + "\"";
    default: return "'" + t.text + "'";
    }
}

// Memory options the platform gives each type when the script names none.
constexpr uint16_t kDefaultFlags = kMoveable | kPure | kDiscardable;
constexpr uint16_t kKeptFlags = kMoveable | kPure;  // bitmaps, accelerators, raw data

}  // namespace

ScriptParser::ScriptParser(Preprocessor& in, SymbolTable& symbols) : in_(in), symbols_(symbols) {}

// Call it once per parser, since the result is moved out of script_.
Script ScriptParser::parse() {
    for (;;) {
        Token t = in_.next();
        if (t.kind == TokenKind::End) break;
        // Tested before the general case because a string table has no name in front, while other
        // statements start with a name or number.
        if (t.is_keyword("STRINGTABLE")) {
            parse_string_table(t);
        } else if (t.kind == TokenKind::Identifier || t.kind == TokenKind::Number) {
            parse_resource(t);
        } else {
            fail(t.pos, "expected a resource statement, found " + shown(t));
        }
    }
    // Sorting has to wait until the end of the script, because a later STRINGTABLE may still add
    // to an earlier block. The ids 18, 16, 17 of one block come out as 16, 17, 18.
    for (auto& res : script_.resources) {
        if (auto* block = std::get_if<StringBlockDef>(&res.content))
            std::sort(block->strings.begin(), block->strings.end(),
                      [](const StringDef& a, const StringDef& b) { return a.id < b.id; });
    }
    return std::move(script_);
}

// A statement runs name, type, memory options, body, and is read in that order. The resource is
// built in a local and joins the script through add only after its body has parsed.
void ScriptParser::parse_resource(const Token& name_token) {
    ResourceDef res;
    res.pos = name_token.pos;
    res.name = name_from_token(name_token, "resource name");
    Token type = in_.next();
    if (type.kind == TokenKind::End) fail(type.pos, "expected a resource type after " + shown(name_token));

    struct Kind {
        const char* keyword;
        ResType type;
        uint16_t defaults;
    };
    static const Kind kinds[] = {
        {"MENU", ResType::Menu, kDefaultFlags},       {"ACCELERATORS", ResType::Accelerators, kKeptFlags},
        {"DIALOG", ResType::Dialog, kDefaultFlags},   {"ICON", ResType::Icon, kDefaultFlags},
        {"CURSOR", ResType::Cursor, kDefaultFlags},   {"BITMAP", ResType::Bitmap, kKeptFlags},
        {"RCDATA", ResType::RcData, kKeptFlags},
    };
    for (const Kind& kind : kinds) {
        if (!type.is_keyword(kind.keyword)) continue;
        res.type = kind.type;
        res.memory_flags = parse_memory_options(kind.defaults);
        switch (kind.type) {
        case ResType::Menu: parse_menu(res); break;
        case ResType::Accelerators: parse_accelerators(res); break;
        case ResType::Dialog: parse_dialog(res); break;
        case ResType::RcData:
            // RCDATA takes either form: a string here names a file, anything else is left to
            // parse_raw_data.
            if (in_.peek().kind == TokenKind::String) parse_file_resource(res, type);
            else parse_raw_data(res);
            break;
        default: parse_file_resource(res, type); break;
        }
        add(std::move(res));
        return;
    }

    // A type of the program's own, by name or number: a file, or data between BEGIN and END.
    if (type.kind != TokenKind::Identifier && type.kind != TokenKind::Number)
        fail(type.pos, "expected a resource type, found " + shown(type));
    NameOrId user_type = name_from_token(type, "resource type");
    if (user_type.is_number()) {
        // Numbers up to RcData, and 12 and 14 too, are refused, so a body given as plain data
        // cannot pass for a standard type.
        if (user_type.id <= static_cast<uint16_t>(ResType::RcData) || user_type.id == 14 || user_type.id == 12)
            fail(type.pos, "type number " + std::to_string(user_type.id) +
                               " belongs to a standard resource type: use its keyword");
        res.type = static_cast<ResType>(user_type.id);
    } else {
        // Zero marks a type known by name. It cannot clash with a numbered type, because
        // name_from_token refuses 0.
        res.type = static_cast<ResType>(0);
        res.type_name = user_type.name;
    }
    res.memory_flags = parse_memory_options(kKeptFlags);
    // Only peeked at, so the parser chosen below still reads the file name or the BEGIN itself.
    const Token& body = in_.peek();
    if (body.kind == TokenKind::String) parse_file_resource(res, type);
    else if (is_begin(body)) parse_raw_data(res);
    else fail(type.pos, "unknown resource type " + shown(type));
    add(std::move(res));
}

// A clash needs the same type and the same name: MENU 1 and DIALOG 1 can stand side by side. Names
// were put in upper case earlier, so "main" and "MAIN" clash. String blocks do not pass through
// here; parse_string_table adds them itself.
void ScriptParser::add(ResourceDef res) {
    for (const auto& other : script_.resources) {
        if (other.type == res.type && other.type_name == res.type_name &&
            other.name.name == res.name.name && other.name.id == res.name.id)
            fail(res.pos, "resource " + name_text(res.name) + " of this type is already defined at " +
                              other.pos.file + ":" + std::to_string(other.pos.line));
    }
    script_.resources.push_back(std::move(res));
}

// Options work from left to right on the defaults, and the first token that is no option stays
// unread. From moveable, pure and discardable, FIXED leaves just pure, and a DISCARDABLE after it
// brings back both of the others, since a discardable block must also be moveable.
uint16_t ScriptParser::parse_memory_options(uint16_t flags) {
    for (;;) {
        const Token& t = in_.peek();
        if (t.is_keyword("MOVEABLE")) flags |= kMoveable;
        else if (t.is_keyword("FIXED")) flags &= static_cast<uint16_t>(~(kMoveable | kDiscardable));
        else if (t.is_keyword("PURE")) flags |= kPure;
        else if (t.is_keyword("IMPURE")) flags &= static_cast<uint16_t>(~kPure);
        else if (t.is_keyword("PRELOAD")) flags |= kPreload;
        else if (t.is_keyword("LOADONCALL")) flags &= static_cast<uint16_t>(~kPreload);
        else if (t.is_keyword("DISCARDABLE")) flags |= kDiscardable | kMoveable;
        else return flags;
        in_.next();
    }
}

// Yields either an id from 1 to 65535 or a name in upper case. With "#define MAIN 100" the word
// Main stays the name "MAIN" but MAIN becomes id 100, as symbols are looked up in the spelling
// given.
NameOrId ScriptParser::name_from_token(const Token& t, const char* what) {
    NameOrId n;
    if (t.kind == TokenKind::Number) {
        if (t.value == 0 || t.value > 0xFFFF)
            fail(t.pos, std::string(what) + " " + t.text + " is out of range 1..65535");
        n.id = static_cast<uint16_t>(t.value);
        return n;
    }
    if (t.kind != TokenKind::Identifier) fail(t.pos, std::string("expected a ") + what + ", found " + shown(t));
    // A name that a #define gives a number stands for that number.
    if (auto v = symbols_.value(t.text)) {
        if (*v <= 0 || *v > 0xFFFF)
            fail(t.pos, std::string(what) + " " + t.text + " = " + std::to_string(*v) + " is out of range 1..65535");
        n.id = static_cast<uint16_t>(*v);
        return n;
    }
    n.name = upper(t.text);
    return n;
}

std::string ScriptParser::name_text(const NameOrId& n) const {
    return n.is_number() ? std::to_string(n.id) : n.name;
}

bool ScriptParser::is_begin(const Token& t) { return t.is_keyword("BEGIN") || t.is_punct('{'); }
bool ScriptParser::is_end(const Token& t) { return t.is_keyword("END") || t.is_punct('}'); }

Token ScriptParser::expect_begin(const char* what) {
    Token t = in_.next();
    if (!is_begin(t)) fail(t.pos, std::string("expected BEGIN or { to open ") + what + ", found " + shown(t));
    return t;
}

// Meant as a loop condition: it consumes the closing token when it finds one and otherwise leaves
// the token for the next item. At the end of the file the message points at the opening BEGIN,
// where the unclosed block starts.
bool ScriptParser::at_end_of_block(const Token& begin) {
    const Token& t = in_.peek();
    if (t.kind == TokenKind::End)
        fail(begin.pos, "BEGIN without END (the block runs to the end of the file)");
    if (!is_end(t)) return false;
    in_.next();
    return true;
}

Token ScriptParser::expect_string(const char* what) {
    Token t = in_.next();
    if (t.kind != TokenKind::String)
        fail(t.pos, std::string("expected ") + what + " in double quotes, found " + shown(t));
    return t;
}

void ScriptParser::expect_comma(const char* after) {
    Token t = in_.next();
    if (!t.is_punct(',')) fail(t.pos, std::string("expected ',' after ") + after + ", found " + shown(t));
}

bool ScriptParser::accept_comma() {
    if (!in_.peek().is_punct(',')) return false;
    in_.next();
    return true;
}

int64_t ScriptParser::number(const char* what) {
    const Token& t = in_.peek();
    // Checked before anything is consumed, so the message names the token that stands where the
    // number should be.
    if (!starts_expression(t)) fail(t.pos, std::string("expected ") + what + ", found " + shown(t));
    return parse_number_expression(in_, symbols_);
}

int64_t ScriptParser::number_in(const char* what, int64_t low, int64_t high) {
    // Copied before number reads on, so that a range error points at the start of the expression
    // and not behind it.
    SourcePos pos = in_.peek().pos;
    int64_t v = number(what);
    if (v < low || v > high)
        fail(pos, std::string(what) + " " + std::to_string(v) + " is out of range " + std::to_string(low) +
                      ".." + std::to_string(high));
    return v;
}

int16_t ScriptParser::coordinate(const char* what) {
    // The range check comes first, so the cast cannot change the value.
    return static_cast<int16_t>(number_in(what, -32768, 32767));
}

// Signed and unsigned spellings are both accepted and folded into 16 bits: 65535 becomes -1 and
// 40000 becomes -25536.
int16_t ScriptParser::control_id() {
    // -1 and 65535 are the same 16-bit identifier.
    return static_cast<int16_t>(static_cast<uint16_t>(number_in("control id", -32768, 65535)));
}

// Unlike control_id this refuses negative numbers, and unlike a resource name it accepts 0.
uint16_t ScriptParser::command_id(const char* what) {
    return static_cast<uint16_t>(number_in(what, 0, 65535));
}

}  // namespace rc
