// The clipboard owner's decisions on what other programs ask, apart from the X calls that carry
// them out: whether a SelectionRequest is answered and in which property, how each target is
// served (whole, or by INCR past the chunk size), which (target, property) pairs of a MULTIPLE
// list are taken, and how large a chunk the server accepts. Requests are untrusted: any atom,
// any time, any requestor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "x11/xlib.h"

namespace win16::driver::x11 {

struct ClipboardAtoms {
    Atom clipboard = 0;
    Atom targets = 0;
    Atom timestamp = 0;
    Atom multiple = 0;
    Atom atom_pair = 0;
    Atom incr = 0;
    Atom image_png = 0;
    Atom image_bmp = 0;
    Atom clipboard_manager = 0;
    Atom save_targets = 0;
    Atom own_property = 0;  // on our window: server timestamps, the list handed to the manager

    static ClipboardAtoms intern(Display* display);
};

// What we hold: the sizes of the encodings (0 when that one is not offered) and the server time
// the selection was taken at.
struct OfferedData {
    size_t png_bytes = 0;
    size_t bmp_bytes = 0;
    Time since = CurrentTime;
};

// MULTIPLE asks for several targets at once; a longer list than this is refused whole.
constexpr unsigned long kMaxMultiplePairs = 16;

// The targets a requestor may ask for, as TARGETS lists them.
std::vector<Atom> offered_targets(const ClipboardAtoms& atoms, const OfferedData& offer);

// How a whole request is answered.
struct RequestPlan {
    bool reply = false;   // false: nobody to send SelectionNotify to
    bool serve = false;   // false: refused (SelectionNotify with property None)
    Atom property = None; // where the data goes when served
};
RequestPlan plan_request(const ClipboardAtoms& atoms, const std::optional<OfferedData>& offer,
                         const XSelectionRequestEvent& request);

// How one target is served.
enum class Serving { Refuse, Targets, Timestamp, Multiple, WholePng, WholeBmp, IncrementalPng, IncrementalBmp };
Serving serving_for(const ClipboardAtoms& atoms, const OfferedData& offer, Atom target, bool inside_multiple,
                    size_t chunk_bytes);

// The (target, property) pairs of a MULTIPLE property as read (at most 2 * kMaxMultiplePairs
// values asked for); nothing when the property is not a usable list.
std::optional<std::vector<Atom>> multiple_pairs(const ClipboardAtoms& atoms, Atom type, int format,
                                                std::span<const unsigned long> values, unsigned long remaining);

// Bytes one property write may carry, from the server's maximum request sizes in 4-byte units
// (extended: 0 when the server has no BIG-REQUESTS).
size_t chunk_bytes_for(long extended_units, long units, size_t most);

}  // namespace win16::driver::x11
