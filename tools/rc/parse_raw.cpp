// Resources that are bytes: icon, cursor and bitmap files, and raw data (RCDATA or a type of
// the program's own) given as a file or as strings and numbers between BEGIN and END.
#include "expression.h"
#include "script_parser.h"

namespace rc {

namespace {

constexpr size_t kMaxResourceFileBytes = 16u << 20;

uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// A light check that the file is what the statement says, so that a wrong file name fails the
// build here rather than at run time.
void check_file_kind(ResType type, const std::string& bytes, const Token& file) {
    auto bad = [&](const char* what) { fail(file.pos, "'" + file.text + "' is not " + what); };
    switch (type) {
    case ResType::Icon:
        if (bytes.size() < 6 || le16(bytes, 0) != 0 || le16(bytes, 2) != 1 || le16(bytes, 4) == 0)
            bad("an icon file (.ico)");
        break;
    case ResType::Cursor:
        if (bytes.size() < 6 || le16(bytes, 0) != 0 || le16(bytes, 2) != 2 || le16(bytes, 4) == 0)
            bad("a cursor file (.cur)");
        break;
    case ResType::Bitmap:
        if (bytes.size() < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M') bad("a bitmap file (.bmp)");
        break;
    default:
        break;
    }
}

}  // namespace

void ScriptParser::parse_file_resource(ResourceDef& res, const Token& type_token) {
    Token file = in_.next();
    if (file.kind != TokenKind::String)
        fail(file.pos, "expected a file name in double quotes after " + type_token.text);
    if (file.text.empty()) fail(file.pos, "empty file name");
    std::string bytes = read_file(in_.base_dir() / file.text, kMaxResourceFileBytes, file.pos);
    check_file_kind(res.type, bytes, file);
    res.content = Bytes(bytes.begin(), bytes.end());
}

// Strings give their bytes as written (no terminating NUL unless the script writes "\0");
// numbers give 16-bit little-endian words, or 32-bit ones when written with an L suffix.
void ScriptParser::parse_raw_data(ResourceDef& res) {
    Bytes data;
    Token begin = expect_begin("the data");
    while (!at_end_of_block(begin)) {
        const Token& t = in_.peek();
        if (t.kind == TokenKind::String) {
            data.insert(data.end(), t.text.begin(), t.text.end());
            in_.next();
        } else {
            bool is_long = t.kind == TokenKind::Number && t.is_long;
            SourcePos pos = t.pos;
            int64_t v = number("a string or a number in the data");
            if (!is_long && (v < -32768 || v > 65535))
                fail(pos, "number " + std::to_string(v) + " does not fit 16 bits (write it with L for 32 bits)");
            uint32_t u = static_cast<uint32_t>(v);
            int bytes = is_long ? 4 : 2;
            for (int i = 0; i < bytes; ++i) data.push_back(static_cast<uint8_t>(u >> (8 * i)));
        }
        const Token& after = in_.peek();
        if (!accept_comma() && !is_end(after) && after.kind != TokenKind::End &&
            after.kind != TokenKind::String && !starts_expression(after))
            fail(in_.peek().pos, "expected ',' or END in the data");
    }
    res.content = std::move(data);
}

}  // namespace rc
