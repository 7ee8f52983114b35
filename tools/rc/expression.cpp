/*
 * Evaluates expressions while reading them, by recursive descent with one token of lookahead and
 * no syntax tree. Each binary level calls the next tighter one, from bit_or down to unary and
 * primary, and primary goes back to bit_or for parentheses. The first token that cannot continue
 * the expression stays in the source for the caller. Style lists take the parser one bit_and term
 * at a time and handle '|' themselves. Errors leave through fail, which throws with the token's
 * position.
 */
#include "expression.h"

namespace rc {

namespace {

class ExpressionParser {
public:
    ExpressionParser(TokenSource& in, const SymbolTable& symbols) : in_(in), symbols_(symbols) {}

    int64_t bit_or() {
        int64_t v = bit_and();
        while (in_.peek().is_punct('|')) {
            in_.next();
            v = wrap(v | bit_and());
        }
        return v;
    }

    int64_t bit_and() {
        int64_t v = additive();
        while (in_.peek().is_punct('&')) {
            in_.next();
            v = wrap(v & additive());
        }
        return v;
    }

private:
    // Arithmetic is 32-bit, as the tool that the scripts were written for.
    static int64_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

    int64_t additive() {
        int64_t v = multiplicative();
        for (;;) {
            if (in_.peek().is_punct('+')) {
                in_.next();
                v = wrap(v + multiplicative());
            } else if (in_.peek().is_punct('-')) {
                in_.next();
                // Applied as soon as it is read, which makes the operators left-associative: 7 - 2
                // - 1 is (7 - 2) - 1 = 4.
                v = wrap(v - multiplicative());
            } else {
                return v;
            }
        }
    }

    int64_t multiplicative() {
        int64_t v = unary();
        for (;;) {
            const Token& t = in_.peek();
            if (!(t.is_punct('*') || t.is_punct('/') || t.is_punct('%'))) return v;
            // A copy, because reading the right operand moves the source on while the operator's
            // text and position are still needed.
            Token op = in_.next();
            int64_t rhs = unary();
            if (op.text != "*" && rhs == 0) fail(op.pos, "division by zero");
            // Computed in 64 bits before wrapping: -2147483648 / -1 gives 2147483648, which wraps
            // to -2147483648 instead of overflowing.
            v = wrap(op.text == "*" ? v * rhs : op.text == "/" ? v / rhs : v % rhs);
        }
    }

    int64_t unary() {
        // Bounded nesting, so that a hostile script cannot exhaust the stack.
        struct Depth {
            int& d;
            explicit Depth(int& depth, const SourcePos& pos) : d(depth) {
                // Each open parenthesis or unary operator holds one level until it returns, so a
                // long flat sum stays shallow; the 201st nested level fails.
                if (++d > kMaxDepth) fail(pos, "expression nested too deeply");
            }
            ~Depth() { --d; }
        } guard(depth_, in_.peek().pos);
        const Token& t = in_.peek();
        if (t.is_punct('-')) {
            in_.next();
            return wrap(-unary());
        }
        if (t.is_punct('+')) {
            in_.next();
            return unary();
        }
        if (t.is_punct('~')) {
            in_.next();
            return wrap(~unary());
        }
        if (t.is_punct('!')) {
            in_.next();
            return unary() == 0 ? 1 : 0;
        }
        return primary();
    }

    int64_t primary() {
        Token t = in_.next();
        switch (t.kind) {
        case TokenKind::Number:
            // The lexer yields 0 to 0xFFFFFFFF, so 0xFFFFFFFF becomes -1 here.
            return wrap(t.value);
        case TokenKind::Identifier: {
            if (!symbols_.is_defined(t.text)) fail(t.pos, "unknown symbol '" + t.text + "'");
            auto v = symbols_.value(t.text);
            if (!v) fail(t.pos, "symbol '" + t.text + "' has no numeric value");
            return *v;
        }
        case TokenKind::Punct:
            if (t.text == "(") {
                int64_t v = bit_or();
                Token close = in_.next();
                if (!close.is_punct(')')) fail(close.pos, "expected ')' in expression");
                return v;
            }
            break;
        default:
            break;
        }
        fail(t.pos, describe(t));
    }

    static std::string describe(const Token& t) {
        switch (t.kind) {
        case TokenKind::End: return "expected a number, found the end of the file";
        case TokenKind::DirectiveEnd: return "expected a number at the end of the line";
        case TokenKind::String: return "expected a number, found a string";
        default: return "expected a number, found '" + t.text + "'";
        }
    }

    static constexpr int kMaxDepth = 200;
    TokenSource& in_;
    const SymbolTable& symbols_;
    int depth_ = 0;
};

}  // namespace

bool starts_expression(const Token& t) {
    // Mirrors what unary and primary accept. Identifiers pass without a symbol lookup, so NOT and
    // undefined names count as a start too.
    return t.kind == TokenKind::Number || t.kind == TokenKind::Identifier || t.is_punct('(') ||
           t.is_punct('-') || t.is_punct('+') || t.is_punct('~') || t.is_punct('!');
}

int64_t parse_number_expression(TokenSource& in, const SymbolTable& symbols) {
    return ExpressionParser(in, symbols).bit_or();
}

uint32_t parse_style_expression(TokenSource& in, const SymbolTable& symbols, uint32_t base) {
    ExpressionParser parser(in, symbols);
    uint32_t style = base;
    for (;;) {
        bool remove = false;
        if (in.peek().is_keyword("NOT")) {
            in.next();
            remove = true;
        }
        // bit_and leaves the '|' to this loop, so a NOT covers one term only. Inside parentheses
        // bit_or takes over, and there NOT is looked up as an ordinary symbol.
        uint32_t term = static_cast<uint32_t>(parser.bit_and());
        // Terms apply in order: with base 5, "NOT 1 | 8" gives 4, then 12; a further "| 1" would
        // set the removed bit again, giving 13.
        style = remove ? (style & ~term) : (style | term);
        if (!in.peek().is_punct('|')) return style;
        in.next();
    }
}

}  // namespace rc
