// Splits one source file into tokens. A '#' that starts a line opens a directive: the lexer
// returns a Directive token, the directive's own tokens, then DirectiveEnd at the line's end,
// so that the preprocessor can take the line apart with the same rules as the script.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "diagnostics.h"

namespace rc {

// ASCII comparison without regard to case.
bool equal_ignoring_case(std::string_view a, std::string_view b);

enum class TokenKind { Identifier, Number, String, Punct, Directive, DirectiveEnd, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;      // identifier, directive name, punctuation, or the string's decoded bytes
    uint32_t value = 0;    // a number's value
    bool is_long = false;  // a number written with an L suffix
    SourcePos pos;

    bool is(TokenKind k, const char* t) const { return kind == k && text == t; }
    bool is_punct(char c) const { return kind == TokenKind::Punct && text.size() == 1 && text[0] == c; }
    // Keywords of the script are matched without regard to case.
    bool is_keyword(const char* word) const;
};

class Lexer {
public:
    Lexer(std::string source, std::string file_name);

    Token next();
    const std::string& file_name() const { return file_; }

private:
    void skip_blanks_and_comments();
    Token make(TokenKind kind, std::string text) const;
    Token lex_number();
    Token lex_string();
    Token lex_identifier();
    Token lex_directive();
    char peek(size_t ahead = 0) const;

    std::string src_;
    std::string file_;
    size_t at_ = 0;
    int line_ = 1;
    bool line_start_ = true;    // only blanks so far on this line
    bool in_directive_ = false;
};

}  // namespace rc
