/*
 * Cuts the script into tokens on demand: next() skips blanks and comments, then picks a scanner by
 * the first character. Newlines matter only to directives, which begin with a '#' that is first on
 * its line and close with a DirectiveEnd token; elsewhere they are skipped. The scanners share the
 * read position, the line count and two flags, one for being at a line start and one for being
 * inside a directive. Malformed input throws through fail with the line where the token or comment
 * began.
 */
#include "lexer.h"

#include <cctype>

namespace rc {

namespace {

// The cast matters for bytes above 127: where char is signed they would be negative, which the
// cctype functions do not accept.
bool is_ident_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool is_ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Also ends the digit loops, since the '\0' that peek returns past the end is no hex digit.
    return -1;
}

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool Token::is_keyword(const char* word) const {
    // The kind is tested first, so a quoted "NOT" is never taken for the keyword.
    return kind == TokenKind::Identifier && equal_ignoring_case(text, word);
}

Lexer::Lexer(std::string source, std::string file_name)
    : src_(std::move(source)), file_(std::move(file_name)) {}

char Lexer::peek(size_t ahead) const {
    return at_ + ahead < src_.size() ? src_[at_ + ahead] : '\0';
}

Token Lexer::make(TokenKind kind, std::string text) const {
    Token t;
    t.kind = kind;
    t.text = std::move(text);
    t.pos = {file_, line_};
    return t;
}

void Lexer::skip_blanks_and_comments() {
    while (at_ < src_.size()) {
        char c = src_[at_];
        if (c == '\n') {
            // The newline is left unread: next() turns it into DirectiveEnd, and the call after
            // that skips it here, counting the line and setting line_start_.
            if (in_directive_) return;  // the directive ends here
            ++line_;
            ++at_;
            line_start_ = true;
        } else if (c == '\\' && in_directive_ && (peek(1) == '\n' || (peek(1) == '\r' && peek(2) == '\n'))) {
            at_ += peek(1) == '\n' ? 2 : 3;  // a directive continued on the next line
            // line_start_ stays false, so a '#' on the continued line is plain punctuation.
            ++line_;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++at_;
        } else if (c == '/' && peek(1) == '/') {
            while (at_ < src_.size() && src_[at_] != '\n') ++at_;
        } else if (c == '/' && peek(1) == '*') {
            int start_line = line_;
            at_ += 2;
            while (at_ < src_.size() && !(src_[at_] == '*' && peek(1) == '/')) {
                // Newlines inside a block comment are counted but neither end a directive nor mark
                // a line start.
                if (src_[at_] == '\n') ++line_;
                ++at_;
            }
            if (at_ >= src_.size()) fail({file_, start_line}, "unterminated comment");
            at_ += 2;
        } else {
            return;
        }
    }
}

Token Lexer::next() {
    skip_blanks_and_comments();
    if (at_ >= src_.size()) {
        // A directive on the last line may lack its newline: DirectiveEnd is delivered first, and
        // the next call returns End.
        if (in_directive_) {
            in_directive_ = false;
            return make(TokenKind::DirectiveEnd, "");
        }
        return make(TokenKind::End, "");
    }
    char c = src_[at_];
    if (c == '\n') {  // only reached inside a directive
        in_directive_ = false;
        return make(TokenKind::DirectiveEnd, "");
    }
    bool was_line_start = line_start_;
    // Cleared by each token but not by blanks or comments, so a '#' after leading spaces still
    // opens a directive.
    line_start_ = false;
    if (c == '#' && was_line_start) return lex_directive();
    if (is_digit(c)) return lex_number();
    if (c == '"') return lex_string();
    if (is_ident_start(c)) return lex_identifier();
    ++at_;
    return make(TokenKind::Punct, std::string(1, c));
}

Token Lexer::lex_directive() {
    ++at_;  // '#'
    while (peek() == ' ' || peek() == '\t') ++at_;
    size_t start = at_;
    while (is_ident_char(peek())) ++at_;
    if (start == at_) fail({file_, line_}, "expected a directive name after '#'");
    // Only the name is read here; the rest of the line comes out of next() as ordinary tokens
    // until DirectiveEnd.
    in_directive_ = true;
    return make(TokenKind::Directive, src_.substr(start, at_ - start));
}

Token Lexer::lex_number() {
    Token t = make(TokenKind::Number, "");
    size_t start = at_;
    uint64_t value = 0;
    bool any_digit = false;
    if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
        at_ += 2;
        for (int d; (d = hex_value(peek())) >= 0; ++at_) {
            value = value * 16 + static_cast<uint64_t>(d);
            any_digit = true;
            // Checked after each digit, so value cannot overflow its 64 bits: 4294967296 fails on
            // its last digit, 4294967295 passes.
            if (value > 0xFFFFFFFFull) fail(t.pos, "number too large");
        }
    } else {
        // A leading 0 does not mean octal: 010 is ten.
        for (; is_digit(peek()); ++at_) {
            value = value * 10 + static_cast<uint64_t>(peek() - '0');
            any_digit = true;
            if (value > 0xFFFFFFFFull) fail(t.pos, "number too large");
        }
    }
    while (peek() == 'L' || peek() == 'l' || peek() == 'U' || peek() == 'u') {
        if (peek() == 'L' || peek() == 'l') t.is_long = true;
        ++at_;
    }
    // Rejects "0x" without digits, and letters run on to a number as in 12ab, which would
    // otherwise split into a number and an identifier.
    if (!any_digit || is_ident_char(peek()))
        fail(t.pos, "malformed number '" + src_.substr(start, at_ - start + 1) + "'");
    t.value = static_cast<uint32_t>(value);
    t.text = src_.substr(start, at_ - start);
    return t;
}

Token Lexer::lex_string() {
    Token t = make(TokenKind::String, "");
    ++at_;  // opening quote
    std::string out;
    for (;;) {
        if (at_ >= src_.size() || src_[at_] == '\n') fail(t.pos, "unterminated string");
        char c = src_[at_++];
        if (c == '"') {
            if (peek() == '"') {  // "" stands for one quote
                out += '"';
                ++at_;
                continue;
            }
            break;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        char e = peek();
        if (e == '\n' || e == '\0') fail(t.pos, "unterminated string");
        ++at_;
        switch (e) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\x08'; break;  // right-aligns the rest of a menu item's text
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'x': {
            int value = 0, digits = 0;
            // At most two digits are taken, so \x414 is the byte 0x41 followed by the character 4.
            for (int d; digits < 2 && (d = hex_value(peek())) >= 0; ++digits, ++at_) value = value * 16 + d;
            if (digits == 0) fail(t.pos, "\\x without hex digits in string");
            out += static_cast<char>(value);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                for (int digits = 1; digits < 3 && peek() >= '0' && peek() <= '7'; ++digits, ++at_)
                    value = value * 8 + (peek() - '0');
                // Three octal digits can reach 511: \101 is 65, while \400 is 256 and does not fit
                // a byte.
                if (value > 255) fail(t.pos, "octal escape out of range in string");
                out += static_cast<char>(value);
            } else {
                // Thus "C:\dir" keeps its backslash, but "C:\temp" gets a tab, since \t is a known
                // escape.
                out += '\\';  // an unknown escape stays as written (as in a path)
                out += e;
            }
        }
    }
    t.text = std::move(out);
    return t;
}

Token Lexer::lex_identifier() {
    size_t start = at_;
    while (is_ident_char(peek())) ++at_;
    return make(TokenKind::Identifier, src_.substr(start, at_ - start));
}

}  // namespace rc
