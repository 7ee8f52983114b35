// Numeric expressions of the script: numbers, symbols, parentheses, unary - ~ !, * / % + - & |.
// Style expressions are OR-lists whose terms may be preceded by NOT, which removes bits from the
// style built so far (so a control statement can drop one of its implied styles).
#pragma once

#include <cstdint>

#include "symbols.h"
#include "token_source.h"

namespace rc {

int64_t parse_number_expression(TokenSource& in, const SymbolTable& symbols);
uint32_t parse_style_expression(TokenSource& in, const SymbolTable& symbols, uint32_t base);

// Whether the next token can start an expression (a number, a symbol, '(' or a unary operator).
bool starts_expression(const Token& t);

}  // namespace rc
