// wsprintf: the platform's own formatter. Fields are %[-][#][0][width][.precision][l]type with the
// types d i u x X c s; a character after '%' that names no field is copied as it is, which is
// how "%%" gives a percent sign. The output stops at 1024 characters including the NUL.
//
// Widths are the platform's: %d %i %u %x %X take a 16-bit value and %ld %li %lu %lx %lX a 32-bit
// LONG. On this host the caller passes an int (every narrower value is promoted to int anyway)
// or a long for the "l" forms, as the program's code does; we read that and keep the low 16 or
// 32 bits, so that 40000 printed with %d shows as -25536, exactly as on the platform.
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "win16.h"

namespace {

constexpr int kOutputLimit = 1024;  // characters, the terminating NUL included

// Writes into the caller's buffer and silently drops whatever would not fit.
class BoundedOutput {
public:
    explicit BoundedOutput(char* buffer) : buffer_(buffer) {}

    void put(char c) {
        if (length_ < kOutputLimit - 1) buffer_[length_++] = c;
    }
    void repeat(char c, int count) {
        for (int i = 0; i < count; ++i) put(c);
    }
    void write(const char* text, int count) {
        for (int i = 0; i < count; ++i) put(text[i]);
    }
    int finish() {
        buffer_[length_] = '\0';
        return length_;
    }

private:
    char* buffer_;
    int length_ = 0;
};

struct Field {
    bool left_align = false;
    bool zero_pad = false;
    bool alternate = false;  // '#': 0x / 0X before hexadecimal numbers
    int width = 0;
    int precision = -1;      // strings: most characters; numbers: fewest digits
    bool is_long = false;
    char type = '\0';
};

// Reads a run of digits; values past the output limit mean nothing more, so they saturate.
int read_count(const char*& p) {
    int value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        if (value > kOutputLimit) value = kOutputLimit;
        ++p;
    }
    return value;
}

// p points just past the '%'; returns the position after the field's type character.
const char* parse_field(const char* p, Field& field) {
    for (;; ++p) {
        if (*p == '-') field.left_align = true;
        else if (*p == '0') field.zero_pad = true;
        else if (*p == '#') field.alternate = true;
        else break;
    }
    field.width = read_count(p);
    if (*p == '.') {
        ++p;
        field.precision = read_count(p);
    }
    if (*p == 'l') {
        field.is_long = true;
        ++p;
    }
    field.type = *p;
    return *p ? p + 1 : p;
}

void put_padded_text(BoundedOutput& out, const Field& field, const char* text, int length) {
    const int padding = field.width > length ? field.width - length : 0;
    if (!field.left_align) out.repeat(' ', padding);
    out.write(text, length);
    if (field.left_align) out.repeat(' ', padding);
}

void put_string(BoundedOutput& out, const Field& field, const char* text) {
    if (!text) text = "(null)";
    // Never look further than the output can hold, nor past the precision.
    const size_t limit = field.precision >= 0 ? static_cast<size_t>(field.precision) : kOutputLimit;
    put_padded_text(out, field, text, static_cast<int>(strnlen(text, limit)));
}

void put_number(BoundedOutput& out, const Field& field, bool negative, uint32_t magnitude,
                unsigned base) {
    const char* digit_set = field.type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[16];
    int digit_count = 0;
    for (uint32_t v = magnitude; v != 0; v /= base) digits[digit_count++] = digit_set[v % base];
    if (magnitude == 0 && field.precision != 0) digits[digit_count++] = '0';

    const char* prefix = negative ? "-" : "";
    if (base == 16 && field.alternate && magnitude != 0) prefix = field.type == 'X' ? "0X" : "0x";
    const int prefix_length = static_cast<int>(std::strlen(prefix));

    int zeros = field.precision > digit_count ? field.precision - digit_count : 0;
    const int used = prefix_length + zeros + digit_count;
    int spaces = field.width > used ? field.width - used : 0;
    // As in C, '0' pads only a right-aligned field without a precision.
    if (field.zero_pad && !field.left_align && field.precision < 0) {
        zeros += spaces;
        spaces = 0;
    }

    if (!field.left_align) out.repeat(' ', spaces);
    out.write(prefix, prefix_length);
    out.repeat('0', zeros);
    while (digit_count > 0) out.put(digits[--digit_count]);
    if (field.left_align) out.repeat(' ', spaces);
}

void put_signed(BoundedOutput& out, const Field& field, int32_t value) {
    const bool negative = value < 0;
    const uint32_t bits = static_cast<uint32_t>(value);
    put_number(out, field, negative, negative ? 0u - bits : bits, 10);
}

// One field, taking its argument from the list.
void put_field(BoundedOutput& out, const Field& field, va_list& args) {
    switch (field.type) {
        case 'd':
        case 'i':
            put_signed(out, field, field.is_long ? static_cast<int32_t>(va_arg(args, long))
                                                 : static_cast<int16_t>(va_arg(args, int)));
            break;
        case 'u':
        case 'x':
        case 'X': {
            const uint32_t value = field.is_long ? static_cast<uint32_t>(va_arg(args, long))
                                                 : static_cast<uint16_t>(va_arg(args, int));
            put_number(out, field, false, value, field.type == 'u' ? 10 : 16);
            break;
        }
        case 'c': {
            const char c = static_cast<char>(va_arg(args, int));
            put_padded_text(out, field, &c, 1);
            break;
        }
        case 's':
            put_string(out, field, va_arg(args, const char*));
            break;
        default:
            out.put(field.type);  // no field: the character itself ("%%" -> "%")
            break;
    }
}

int format_bounded(char* buffer, const char* format, va_list& args) {
    BoundedOutput out(buffer);
    for (const char* p = format; *p;) {
        if (*p != '%') {
            out.put(*p++);
            continue;
        }
        Field field;
        p = parse_field(p + 1, field);
        if (field.type == '\0') break;  // a lone '%' ends the format
        put_field(out, field, args);
    }
    return out.finish();
}

}  // namespace

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
    if (!buffer) return 0;
    if (!format) {
        buffer[0] = '\0';
        return 0;
    }
    va_list args;
    va_start(args, format);
    const int length = format_bounded(buffer, format, args);
    va_end(args);
    return length;
}
