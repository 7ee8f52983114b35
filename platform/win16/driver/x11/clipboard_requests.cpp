#include "x11/clipboard_requests.h"

#include <algorithm>

namespace win16::driver::x11 {

namespace {

// Server times are 32-bit milliseconds that wrap after 49 days: compared by their difference.
bool earlier(Time a, Time b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)) < 0;
}

}  // namespace

std::vector<Atom> offered_targets(const ClipboardAtoms& atoms, const OfferedData& offer) {
    std::vector<Atom> targets{atoms.targets, atoms.timestamp, atoms.multiple};
    if (offer.png_bytes > 0) targets.push_back(atoms.image_png);
    if (offer.bmp_bytes > 0) targets.push_back(atoms.image_bmp);
    return targets;
}

RequestPlan plan_request(const ClipboardAtoms& atoms, const std::optional<OfferedData>& offer,
                         const XSelectionRequestEvent& request) {
    RequestPlan plan;
    if (request.requestor == None) return plan;  // nobody to answer
    plan.reply = true;
    // Obsolete requestors name no property: the target's name is used for it.
    const Atom property = request.property != None ? request.property : request.target;
    const bool ours = request.selection == atoms.clipboard && offer &&
                      (request.time == CurrentTime || !earlier(request.time, offer->since));
    const bool multiple_without_list = request.target == atoms.multiple && request.property == None;
    if (ours && property != None && !multiple_without_list) {
        plan.serve = true;
        plan.property = property;
    }
    return plan;
}

Serving serving_for(const ClipboardAtoms& atoms, const OfferedData& offer, Atom target, bool inside_multiple,
                    size_t chunk_bytes) {
    if (target == None) return Serving::Refuse;
    if (target == atoms.targets) return Serving::Targets;
    if (target == atoms.timestamp) return Serving::Timestamp;
    if (target == atoms.multiple) return inside_multiple ? Serving::Refuse : Serving::Multiple;
    if (target == atoms.image_png && offer.png_bytes > 0)
        return offer.png_bytes > chunk_bytes ? Serving::IncrementalPng : Serving::WholePng;
    if (target == atoms.image_bmp && offer.bmp_bytes > 0)
        return offer.bmp_bytes > chunk_bytes ? Serving::IncrementalBmp : Serving::WholeBmp;
    return Serving::Refuse;
}

std::optional<std::vector<Atom>> multiple_pairs(const ClipboardAtoms& atoms, Atom type, int format,
                                                std::span<const unsigned long> values, unsigned long remaining) {
    const bool usable = format == 32 && (type == atoms.atom_pair || type == XA_ATOM) && !values.empty() &&
                        values.size() % 2 == 0 && values.size() <= 2 * kMaxMultiplePairs && remaining == 0;
    if (!usable) return std::nullopt;
    std::vector<Atom> pairs;
    // Format-32 data comes as C longs; only their low 32 bits are the protocol's.
    for (unsigned long v : values) pairs.push_back(v & 0xFFFFFFFFul);
    return pairs;
}

size_t chunk_bytes_for(long extended_units, long units, size_t most) {
    if (extended_units > 0) units = extended_units;
    if (units <= 16) return std::min<size_t>(1024, most);
    // Anything above `most` gives `most`: bounding the units first keeps the bytes from overflowing.
    const size_t bounded = std::min(static_cast<size_t>(units), most / 4 + 17);
    // The request's own header and the big-request length word come off the server's limit.
    return std::min(bounded * 4 - 64, most);
}

}  // namespace win16::driver::x11
