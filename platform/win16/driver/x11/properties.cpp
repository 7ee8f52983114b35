/*
 * Reads and writes window properties through Xlib. Each reader makes one bounded request through
 * PropertyReply::fetch, which turns X errors and absent properties into false. It then checks
 * format, type or length as it needs and copies the data out before the reply frees Xlib's buffer.
 * The writers replace the whole property and neither trap errors nor flush.
 */
#include "x11/properties.h"

#include "x11/error_trap.h"

namespace win16::driver::x11 {

namespace {

// One XGetWindowProperty, its data freed with the reply.
struct PropertyReply {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned char* data = nullptr;

    PropertyReply() = default;
    // A copy would free the same buffer twice.
    PropertyReply(const PropertyReply&) = delete;
    PropertyReply& operator=(const PropertyReply&) = delete;
    ~PropertyReply() {
        if (data) XFree(data);
    }

    // long_length counts 32-bit units, as the protocol does.
    unsigned long remaining = 0;  // bytes left beyond what was fetched

    // Call it once per reply, as a second fetch would lose the first buffer. When the property has
    // another type than wanted_type, Xlib still succeeds and reports the actual type with no
    // items. That gives true here, so callers asking for a type must compare it themselves.
    bool fetch(Display* display, Window window, Atom property, Atom wanted_type, long long_length) {
        ErrorTrap trap(display);
        const int status = XGetWindowProperty(display, window, property, 0, long_length, False,
                                              wanted_type, &type, &format, &items, &remaining, &data);
        if (status != Success || trap.failed()) return false;
        return type != None;
    }
};

}  // namespace

std::optional<TextProperty> read_text_property(Display* display, Window window, Atom property,
                                               size_t max_bytes) {
    PropertyReply reply;
    // Rounds up to whole 32-bit units: 10 bytes ask for 3 units, up to 12 bytes, and the length
    // below cuts the text back to 10. A longer property is shortened, not refused.
    const long units = static_cast<long>((max_bytes + 3) / 4);
    if (!reply.fetch(display, window, property, AnyPropertyType, units) || reply.format != 8)
        return std::nullopt;
    const size_t length = reply.items < max_bytes ? reply.items : max_bytes;
    return TextProperty{reply.type, std::string(reinterpret_cast<const char*>(reply.data), length)};
}

std::optional<std::vector<unsigned long>> read_longs(Display* display, Window window, Atom property,
                                                     Atom type, size_t count) {
    PropertyReply reply;
    if (!reply.fetch(display, window, property, type, static_cast<long>(count)) ||
        reply.type != type || reply.format != 32 || reply.items != count)
        return std::nullopt;
    // Format-32 data comes as an array of C longs, whatever their size.
    const auto* values = reinterpret_cast<const unsigned long*>(reply.data);
    std::vector<unsigned long> result(values, values + count);
    // Where long has 64 bits, Xlib may sign-extend the items: 0xFFFFFFFF would arrive with its
    // upper half set as well.
    for (unsigned long& value : result) value &= 0xFFFFFFFFul;
    return result;
}

// An existing property without items gives an empty vector, not nothing. With max_count 4, a
// property of 6 items leaves 8 bytes remaining and is refused.
std::optional<std::vector<unsigned long>> read_long_list(Display* display, Window window, Atom property,
                                                         Atom type, size_t max_count) {
    PropertyReply reply;
    if (!reply.fetch(display, window, property, type, static_cast<long>(max_count)) ||
        reply.type != type || reply.format != 32 || reply.remaining != 0)
        return std::nullopt;
    const auto* values = reinterpret_cast<const unsigned long*>(reply.data);
    std::vector<unsigned long> result(values, values + reply.items);
    for (unsigned long& value : result) value &= 0xFFFFFFFFul;
    return result;
}

bool has_property(Display* display, Window window, Atom property) {
    PropertyReply reply;
    // Length 0 transfers no data; the reported type alone tells whether the property exists, so an
    // empty one counts.
    return reply.fetch(display, window, property, AnyPropertyType, 0);
}

void write_longs(Display* display, Window window, Atom property, Atom type,
                 const std::vector<unsigned long>& values) {
    // Format 32 expects an array of C longs, which the vector already is; the low 32 bits of each
    // are sent. An empty vector leaves a property of zero length rather than deleting it.
    XChangeProperty(display, window, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
}

void write_text(Display* display, Window window, Atom property, Atom type, std::string_view bytes) {
    // Exactly the bytes of the view are stored, with no terminating zero added.
    XChangeProperty(display, window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
}

}  // namespace win16::driver::x11
