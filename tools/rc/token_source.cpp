/*
 * Serves the tokens of one directive line, adding a DirectiveEnd when the line lacks one, so that
 * reading on at the end keeps returning that marker.
 */
#include "token_source.h"

namespace rc {

TokenList::TokenList(std::vector<Token> tokens) : tokens_(std::move(tokens)) {
    if (tokens_.empty() || tokens_.back().kind != TokenKind::DirectiveEnd) {
        Token end;
        end.kind = TokenKind::DirectiveEnd;
        if (!tokens_.empty()) end.pos = tokens_.back().pos;
        tokens_.push_back(end);
    }
}

const Token& TokenList::peek() { return tokens_[at_]; }

Token TokenList::next() {
    Token t = tokens_[at_];
    if (at_ + 1 < tokens_.size()) ++at_;  // the final DirectiveEnd repeats
    return t;
}

}  // namespace rc
