// Where a token came from, and the one error type of the resource compiler: every failure is
// reported as "file:line: message" and stops the compilation.
#pragma once

#include <stdexcept>
#include <string>

namespace rc {

struct SourcePos {
    std::string file;
    int line = 0;  // 0 when the message is about the whole file
};

// "file:line: message", or "file: message" when the line is 0. Built by appending: GCC 12 at -O3
// warns falsely (-Wrestrict) about ":" + std::string.
inline std::string located_message(const SourcePos& pos, const std::string& message) {
    std::string text = pos.file;
    if (pos.line > 0) text.append(":").append(std::to_string(pos.line));
    return text.append(": ").append(message);
}

class RcError : public std::runtime_error {
public:
    RcError(const SourcePos& pos, const std::string& message)
        : std::runtime_error(located_message(pos, message)), pos_(pos), message_(message) {}

    const SourcePos& pos() const { return pos_; }
    const std::string& message() const { return message_; }

private:
    SourcePos pos_;
    std::string message_;
};

[[noreturn]] inline void fail(const SourcePos& pos, const std::string& message) {
    throw RcError(pos, message);
}

}  // namespace rc
