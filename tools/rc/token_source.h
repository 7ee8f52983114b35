// Something that hands out tokens one by one with one token of look-ahead: the preprocessed
// script, or the tokens of a single directive line.
#pragma once

#include <vector>

#include "lexer.h"

namespace rc {

class TokenSource {
public:
    virtual ~TokenSource() = default;
    virtual const Token& peek() = 0;
    virtual Token next() = 0;
};

// The tokens of one directive line, ending in a DirectiveEnd token.
class TokenList : public TokenSource {
public:
    explicit TokenList(std::vector<Token> tokens);
    const Token& peek() override;
    Token next() override;

private:
    std::vector<Token> tokens_;
    size_t at_ = 0;
};

}  // namespace rc
