/*
 * Turns a script and its includes into a single stream of tokens. The open files form a stack,
 * frames_: fetch reads from the top one, drops it at its end and carries on in the file that
 * included it. Directives go to handle_directive, which may push a new file, change the symbol
 * table, or open and close conditionals. peek and next put one token of look-ahead on top of that,
 * and it is their calls that drive the reading.
 */
#include "preprocessor.h"

#include <fstream>
#include <sstream>

#include "expression.h"

namespace rc {

namespace {

// The script itself is one frame, so sixteen includes may be open below it and the seventeenth
// fails. This also ends a file that keeps including itself.
constexpr size_t kMaxIncludeDepth = 16;
constexpr size_t kMaxSourceBytes = 4u << 20;

struct Conditional {
    SourcePos pos;
    // Fixed when the block opens. Inside skipped text it is false, so neither the #ifdef part nor
    // the #else part of a nested block becomes active.
    bool enclosing_active;  // whether the text around the #ifdef is used at all
    bool condition;
    bool in_else = false;

    bool active() const { return enclosing_active && (in_else ? !condition : condition); }
};

// The case of the extension does not matter: "IDS.H" counts as a header too. The cast to unsigned
// char is needed because tolower is undefined for negative char values.
bool is_header_name(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".h" || ext == ".hpp" || ext == ".c";
}

}  // namespace

std::string read_file(const std::filesystem::path& path, size_t max_bytes, const SourcePos& from) {
    std::error_code ec;
    // With an error code this call returns false instead of throwing, so a missing file and a
    // directory both end up here.
    if (!std::filesystem::is_regular_file(path, ec)) fail(from, "cannot open '" + path.string() + "'");
    auto size = std::filesystem::file_size(path, ec);
    if (ec) fail(from, "cannot read '" + path.string() + "'");
    if (size > max_bytes) fail(from, "'" + path.string() + "' is too large");
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(from, "cannot open '" + path.string() + "'");
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) fail(from, "cannot read '" + path.string() + "'");
    std::string text = out.str();
    // Checked again on what was really read, because the file may have grown since its size was
    // taken.
    if (text.size() > max_bytes) fail(from, "'" + path.string() + "' is too large");
    return text;
}

// One open file. Its conditionals are its own, so an #endif in an included file cannot close an
// #ifdef of the file around it.
struct Preprocessor::Frame {
    Lexer lexer;
    std::filesystem::path dir;
    bool header;
    std::vector<Conditional> conditionals;
};

Preprocessor::Preprocessor(std::string text, std::string file_name, std::filesystem::path base_dir,
                           SymbolTable& symbols)
    : base_dir_(std::move(base_dir)), symbols_(symbols) {
    // The script starts with header set to false whatever its extension, so its tokens reach the
    // parser.
    frames_.push_back(std::make_unique<Frame>(
        Frame{Lexer(std::move(text), std::move(file_name)), base_dir_, false, {}}));
}

// Defined here because destroying the unique_ptrs needs the complete Frame, which the header only
// declares.
Preprocessor::~Preprocessor() = default;

// The reference points at lookahead_, which the next fetch overwrites: copy the token if it must
// outlive that. Directives lying before the fetched token are carried out during this call, so a
// peek can already change the symbol table.
const Token& Preprocessor::peek() {
    if (!have_lookahead_) {
        lookahead_ = fetch();
        have_lookahead_ = true;
    }
    return lookahead_;
}

Token Preprocessor::next() {
    peek();
    // The End token stays in place, so further calls return it again without reading on.
    if (lookahead_.kind != TokenKind::End) have_lookahead_ = false;
    return lookahead_;
}

// The innermost conditional is enough, as enclosing_active carries the state of those around it. A
// new frame starts with none and is active, since #include is ignored in skipped text.
bool Preprocessor::skipping() const {
    const auto& conds = frames_.back()->conditionals;
    return !conds.empty() && !conds.back().active();
}

Token Preprocessor::fetch() {
    for (;;) {
        Frame& frame = *frames_.back();
        Token t = frame.lexer.next();
        if (t.kind == TokenKind::End) {
            // A conditional must close in the file that opened it. The message points at the
            // unclosed #ifdef, not at the end of the file.
            if (!frame.conditionals.empty())
                fail(frame.conditionals.back().pos, "#ifdef or #ifndef without #endif");
            if (frames_.size() == 1) return t;
            // This destroys the Frame that the local reference names, so the loop must start over
            // and take the new top.
            frames_.pop_back();
            continue;
        }
        if (t.kind == TokenKind::Directive) {
            handle_directive(t);
            continue;
        }
        // Directives were dealt with above, so a header's #define lines still count although its
        // other tokens are dropped here.
        if (skipping() || frame.header) continue;
        return t;
    }
}

void Preprocessor::handle_directive(const Token& directive) {
    Frame& frame = *frames_.back();
    std::vector<Token> line;
    // The whole line is taken off the lexer first, even in skipped text, so that none of its
    // tokens reach the parser.
    for (Token t = frame.lexer.next(); t.kind != TokenKind::DirectiveEnd; t = frame.lexer.next())
        line.push_back(t);
    const std::string& name = directive.text;
    auto& conds = frame.conditionals;

    if (name == "ifdef" || name == "ifndef") {
        if (line.size() != 1 || line[0].kind != TokenKind::Identifier)
            fail(directive.pos, "#" + name + " needs exactly one name");
        bool defined = symbols_.is_defined(line[0].text);
        // In skipped text the name is looked up as well, but the result has no effect there. The
        // entry is still pushed so that its #endif finds a partner.
        conds.push_back({directive.pos, !skipping(), name == "ifdef" ? defined : !defined});
        return;
    }
    if (name == "else") {
        if (conds.empty() || conds.back().in_else) fail(directive.pos, "#else without #ifdef");
        conds.back().in_else = true;
        return;
    }
    if (name == "endif") {
        if (conds.empty()) fail(directive.pos, "#endif without #ifdef");
        conds.pop_back();
        return;
    }
    // The conditionals above have to be followed in skipped text to keep them paired. Everything
    // below is ignored there, unsupported directives included.
    if (skipping()) return;

    if (name == "include") {
        include(directive, line);
    } else if (name == "define") {
        define(directive, line);
    } else if (name == "undef") {
        if (line.size() != 1 || line[0].kind != TokenKind::Identifier)
            fail(directive.pos, "#undef needs exactly one name");
        symbols_.undefine(line[0].text);
    } else if (name == "pragma") {
        // "#pragma once" and the like mean nothing to a resource script.
    } else {
        fail(directive.pos, "unsupported directive #" + name);
    }
}

void Preprocessor::include(const Token& directive, std::vector<Token>& line) {
    // <windows.h> and its kind: rc knows the platform's constants already.
    if (!line.empty() && line[0].is_punct('<')) return;
    if (line.size() != 1 || line[0].kind != TokenKind::String)
        fail(directive.pos, "#include needs a file name in double quotes");
    if (frames_.size() > kMaxIncludeDepth) fail(directive.pos, "#include nested too deeply");
    // Names are relative to the directory of the file that holds the #include, not to that of the
    // script.
    std::filesystem::path path = frames_.back()->dir / line[0].text;
    std::string text = read_file(path, kMaxSourceBytes, directive.pos);
    std::filesystem::path dir = path.parent_path();
    bool header = is_header_name(path);
    frames_.push_back(std::make_unique<Frame>(Frame{Lexer(std::move(text), path.string()), dir, header, {}}));
}

// The value is worked out now and stored as a number, so a later change to a name used in it does
// not alter it.
void Preprocessor::define(const Token& directive, std::vector<Token>& line) {
    if (line.empty() || line[0].kind != TokenKind::Identifier)
        fail(directive.pos, "#define needs a name");
    std::string name = line[0].text;
    if (line.size() == 1) {
        symbols_.define(name, std::nullopt);
        return;
    }
    if (line[1].kind == TokenKind::String) {  // a text macro: known, but not a number
        symbols_.define(name, std::nullopt);
        return;
    }
    // The list adds a DirectiveEnd of its own. Any other token left after the expression is
    // therefore surplus and is reported.
    TokenList value(std::vector<Token>(line.begin() + 1, line.end()));
    int64_t number = parse_number_expression(value, symbols_);
    if (value.peek().kind != TokenKind::DirectiveEnd)
        fail(value.peek().pos, "unexpected '" + value.peek().text + "' in #define " + name);
    symbols_.define(name, number);
}

}  // namespace rc
