// The x11 clipboard owner's decisions on other programs' requests, on any input: whether a
// SelectionRequest is answered and where, how each target is served (whole or by INCR), which
// MULTIPLE lists are taken, and the chunk size from the server's request limits. Each decision is
// checked against the rules restated here independently.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "driver/x11/clipboard_requests.h"
#include "fuzz_check.h"

namespace x11 = win16::driver::x11;

namespace {

// The input is read front to back as a stream of choices: an arbitrary pair of request limits,
// then a workable chunk size, four requests and one MULTIPLE list. Each check builds its case from
// the stream, calls the clipboard function, works out the expected answer and aborts through
// FUZZ_CHECK if they differ. The order of reads gives the bytes their meaning, so changing it
// changes what a saved input tests. This constant is the upper bound on a chunk, 1 MiB.
constexpr size_t kMostChunk = 1 << 20;

// Reads past the end give zero, so an input of any length, even empty, makes a complete case. The
// bytes are borrowed and must outlive the object.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint64_t u64() {
        uint64_t v = 0;
        // The lowest byte comes first: 01 02 followed by zeros gives 0x0201, or 513.
        for (int i = 0; i < 8; ++i) v |= uint64_t{byte()} << (8 * i);
        return v;
    }
    // Mostly one of the atoms that mean something, now and then anything.
    Atom atom(const x11::ClipboardAtoms& a) {
        const Atom known[] = {None, a.clipboard, a.targets, a.timestamp, a.multiple, a.atom_pair, a.incr,
                              a.image_png, a.image_bmp, XA_ATOM, XA_PRIMARY, XA_STRING};
        const uint8_t pick = byte();
        // A byte of 13 picks entry 13 % 12 = 1, the clipboard atom; from 200 up, eight more bytes
        // are read for an arbitrary value.
        return pick < 200 ? known[pick % std::size(known)] : static_cast<Atom>(u64());
    }
    // Sizes around the chunk size and the extremes.
    size_t data_size(size_t chunk) {
        // One below, equal to and one above the chunk size surround the point where a whole answer
        // turns into INCR. Sizes are plain numbers here, so even one near 2^40 needs no memory.
        switch (byte() % 6) {
        case 0: return 0;
        case 1: return 1 + byte();
        case 2: return chunk;
        case 3: return chunk + 1;
        case 4: return chunk - std::min<size_t>(chunk, 1);
        default: return static_cast<size_t>(u64() % (size_t{1} << 40));
        }
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// The fields get distinct numbers, 300 to 310, above the predefined X atoms, so no two targets can
// be confused.
x11::ClipboardAtoms some_atoms() {
    x11::ClipboardAtoms a;
    Atom next = 300;
    for (Atom* field : {&a.clipboard, &a.targets, &a.timestamp, &a.multiple, &a.atom_pair, &a.incr, &a.image_png,
                        &a.image_bmp, &a.clipboard_manager, &a.save_targets, &a.own_property})
        *field = next++;
    return a;
}

void check_chunk(Input& in) {
    const auto extended = static_cast<long>(in.u64()), units = static_cast<long>(in.u64());
    const size_t chunk = x11::chunk_bytes_for(extended, units, kMostChunk);
    // A positive extended limit takes precedence; zero or a negative one falls back to the
    // ordinary limit.
    const long used = extended > 0 ? extended : units;
    // The limit worked out without any overflow.
    const unsigned __int128 limit = used > 16 ? static_cast<unsigned __int128>(used) * 4 - 64 : 1024;
    // A limit of 17 units gives 17 * 4 - 64 = 4 bytes, 16 or fewer give 1024, and from 262160
    // units the cap applies.
    const size_t expected = limit < kMostChunk ? static_cast<size_t>(limit) : kMostChunk;
    FUZZ_CHECK(chunk == expected, "chunk " + std::to_string(chunk) + " for units " + std::to_string(extended) +
                                      "/" + std::to_string(units) + ", expected " + std::to_string(expected));
}

void check_request(Input& in, const x11::ClipboardAtoms& atoms, size_t chunk) {
    std::optional<x11::OfferedData> offer;
    if (in.byte() % 4 != 0) {
        x11::OfferedData o;
        o.png_bytes = in.data_size(chunk);
        o.bmp_bytes = in.data_size(chunk);
        // X timestamps have 32 bits although Time may be wider, hence the mask.
        o.since = static_cast<Time>(in.u64() & 0xFFFFFFFF);
        if (o.png_bytes > 0 || o.bmp_bytes > 0) offer = o;  // an offer always holds some data
    }
    XSelectionRequestEvent request{};
    request.type = SelectionRequest;
    // The lowest bit is set so that an arbitrary window can never turn out to be None.
    request.requestor = in.byte() % 8 == 0 ? None : static_cast<Window>(in.u64() | 1);
    request.selection = in.atom(atoms);
    request.target = in.atom(atoms);
    request.property = in.atom(atoms);
    const uint8_t when = in.byte();
    // Values from 64 to 159 land close to the start of the offer, from 48 before to 47 after; 100
    // gives 12 before, which must be refused.
    request.time = when < 64 ? CurrentTime
                 : when < 160 && offer ? static_cast<Time>((offer->since + (when - 112)) & 0xFFFFFFFF)
                                       : static_cast<Time>(in.u64() & 0xFFFFFFFF);

    const x11::RequestPlan plan = x11::plan_request(atoms, offer, request);
    FUZZ_CHECK(plan.reply == (request.requestor != None), "answered nobody, or ignored a requestor");
    // A request without a property is answered in the property named by its target.
    const Atom where = request.property != None ? request.property : request.target;
    // The difference is taken modulo 2^32, so the order survives a clock wrap: with since at
    // 0xFFFFFFF0, a time of 0x10 differs by 0x20 and counts as later.
    const bool recent = offer && (request.time == CurrentTime ||
                                  static_cast<uint32_t>(request.time - offer->since) < 0x80000000u);
    // MULTIPLE keeps its list of pairs in the property, so without one there is nothing to read
    // and it must be refused.
    const bool expected_serve = plan.reply && request.selection == atoms.clipboard && recent && where != None &&
                                !(request.target == atoms.multiple && request.property == None);
    FUZZ_CHECK(plan.serve == expected_serve, "served a request it should refuse, or the other way");
    if (plan.serve) FUZZ_CHECK(plan.property == where && plan.property != None);
    if (!offer) return;

    // The target is tried alone and inside a MULTIPLE, even when the plan refused the request,
    // since serving_for decides separately.
    for (bool inside_multiple : {false, true}) {
        const x11::Serving s = x11::serving_for(atoms, *offer, request.target, inside_multiple, chunk);
        const auto targets = x11::offered_targets(atoms, *offer);
        const bool listed = std::find(targets.begin(), targets.end(), request.target) != targets.end();
        const bool nested = inside_multiple && request.target == atoms.multiple;
        // Checked both ways: a listed target must be served and an unlisted one refused, except
        // MULTIPLE within MULTIPLE, which is listed but refused.
        FUZZ_CHECK((s != x11::Serving::Refuse) == (listed && !nested),
                   "a target TARGETS lists is refused, or one it does not list is served");
        using S = x11::Serving;
        if (s == S::WholePng) FUZZ_CHECK(offer->png_bytes > 0 && offer->png_bytes <= chunk, "PNG whole past the chunk size");
        if (s == S::WholeBmp) FUZZ_CHECK(offer->bmp_bytes > 0 && offer->bmp_bytes <= chunk, "BMP whole past the chunk size");
        // Exactly one chunk still goes whole; INCR starts at one byte more.
        if (s == S::IncrementalPng) FUZZ_CHECK(offer->png_bytes > chunk, "PNG by INCR though it fits");
        if (s == S::IncrementalBmp) FUZZ_CHECK(offer->bmp_bytes > chunk, "BMP by INCR though it fits");
        if (s == S::WholePng || s == S::IncrementalPng) FUZZ_CHECK(request.target == atoms.image_png);
        if (s == S::WholeBmp || s == S::IncrementalBmp) FUZZ_CHECK(request.target == atoms.image_bmp);
    }
}

void check_multiple(Input& in, const x11::ClipboardAtoms& atoms) {
    const Atom type = in.byte() % 4 == 0 ? in.atom(atoms) : (in.byte() % 2 ? atoms.atom_pair : XA_ATOM);
    // The odd formats are 0, 8, 16, 24 and 32, so this branch can also give the valid one.
    const int format = in.byte() % 5 == 0 ? 8 * (in.byte() % 5) : 32;
    const unsigned long remaining = in.byte() % 6 == 0 ? in.byte() : 0;
    std::vector<unsigned long> values(in.byte() % 40);
    for (unsigned long& v : values) v = in.byte() % 3 ? static_cast<unsigned long>(in.atom(atoms)) : in.u64();
    const auto pairs = x11::multiple_pairs(atoms, type, format, values, remaining);
    // The list must be complete, not empty and made of whole pairs; unread bytes left in the
    // property refuse it.
    const bool usable = format == 32 && (type == atoms.atom_pair || type == XA_ATOM) && !values.empty() &&
                        values.size() % 2 == 0 && values.size() <= 2 * x11::kMaxMultiplePairs && remaining == 0;
    FUZZ_CHECK(pairs.has_value() == usable, "a MULTIPLE list taken or refused wrongly");
    if (!pairs) return;
    FUZZ_CHECK(pairs->size() == values.size());
    // Format 32 data arrives in longs, which may have 64 bits: 0x100000005 must come out as 5, in
    // the same position.
    for (size_t i = 0; i < values.size(); ++i) FUZZ_CHECK((*pairs)[i] == (values[i] & 0xFFFFFFFFul), "an atom not cut to 32 bits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const x11::ClipboardAtoms atoms = some_atoms();
    Input in(data, size);
    check_chunk(in);
    // Byte 0 gives 16 units and a chunk of 1024, byte 1 gives 4112 units and 16384, and from byte
    // 64 the chunk is the full 1 MiB.
    const size_t chunk = x11::chunk_bytes_for(0, static_cast<long>(16 + in.byte() * 4096), kMostChunk);
    for (int i = 0; i < 4; ++i) check_request(in, atoms, chunk);
    check_multiple(in, atoms);
    return 0;
}
