#include "x11/clipboard_transfers.h"

#include <algorithm>

#include "x11/error_trap.h"

namespace win16::driver::x11 {

IncrTransfers::IncrTransfers(Display* display, Atom incr_atom, size_t chunk_bytes)
    : display_(display), incr_(incr_atom), chunk_bytes_(std::max<size_t>(chunk_bytes, 1)) {}

IncrTransfers::~IncrTransfers() {
    for (auto it = transfers_.begin(); it != transfers_.end();) it = end_transfer(it);
}

bool IncrTransfers::watch(Window requestor) {
    auto found = watched_.find(requestor);
    if (found != watched_.end()) {
        ++found->second.transfers;
        return true;
    }
    // The requestor may be a window this connection already listens to (one of ours): its mask is
    // extended, not replaced, and put back when the last transfer ends.
    ErrorTrap trap(display_);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, requestor, &attributes) || trap.failed()) return false;
    XSelectInput(display_, requestor, attributes.your_event_mask | PropertyChangeMask);
    if (trap.failed()) return false;
    watched_.emplace(requestor, Watch{attributes.your_event_mask, 1});
    return true;
}

void IncrTransfers::unwatch(Window requestor) {
    auto found = watched_.find(requestor);
    if (found == watched_.end() || --found->second.transfers > 0) return;
    ErrorTrap trap(display_);  // the window may be gone: nothing to put back then
    XSelectInput(display_, requestor, found->second.mask_before);
    trap.failed();
    watched_.erase(found);
}

IncrTransfers::Iterator IncrTransfers::end_transfer(Iterator it) {
    const Window requestor = it->first.requestor;
    it = transfers_.erase(it);
    unwatch(requestor);
    return it;
}

bool IncrTransfers::start(Window requestor, Atom property, Atom type, ClipboardBytes data,
                          uint64_t now_ms) {
    const Key key{requestor, property};
    // A new request on the same property replaces the one before: that requestor moved on.
    if (auto old = transfers_.find(key); old != transfers_.end()) end_transfer(old);
    if (!data || transfers_.size() >= kMaxTransfers) return false;
    // Watch before announcing, or the requestor's first delete could come unseen.
    if (!watch(requestor)) return false;
    ErrorTrap trap(display_);
    // The announced size is a lower bound of 32 bits; our pictures are far below 4 GB.
    const long size = static_cast<long>(std::min<size_t>(data->size(), 0xFFFFFFFFu));
    XChangeProperty(display_, requestor, property, incr_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    if (trap.failed()) {
        unwatch(requestor);
        return false;
    }
    transfers_.emplace(key, Transfer{type, std::move(data), 0, now_ms});
    return true;
}

bool IncrTransfers::write_next_chunk(const Key& key, Transfer& transfer) {
    const size_t left = transfer.data->size() - transfer.sent;
    const size_t length = std::min(left, chunk_bytes_);
    ErrorTrap trap(display_);
    XChangeProperty(display_, key.requestor, key.property, transfer.type, 8, PropModeReplace,
                    transfer.data->data() + transfer.sent, static_cast<int>(length));
    if (trap.failed()) return false;
    transfer.sent += length;
    return true;
}

bool IncrTransfers::on_property_event(const XPropertyEvent& event, uint64_t now_ms) {
    auto it = transfers_.find(Key{event.window, event.atom});
    if (it == transfers_.end()) return false;
    // Our own writes come back as new values; only the requestor's deletes move on.
    if (event.state != PropertyDelete) return true;
    Transfer& transfer = it->second;
    transfer.last_heard_ms = now_ms;
    const bool was_last = transfer.sent == transfer.data->size();  // the empty chunk goes now
    // A failed write means the requestor is gone: the transfer ends with it.
    if (!write_next_chunk(it->first, transfer) || was_last) end_transfer(it);
    return true;
}

std::optional<uint64_t> IncrTransfers::next_deadline() const {
    std::optional<uint64_t> earliest;
    for (const auto& [key, transfer] : transfers_) {
        const uint64_t due = transfer.last_heard_ms + kSilenceMs;
        if (!earliest || due < *earliest) earliest = due;
    }
    return earliest;
}

void IncrTransfers::drop_silent(uint64_t now_ms) {
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        if (now_ms >= it->second.last_heard_ms + kSilenceMs) it = end_transfer(it);
        else ++it;
    }
}

}  // namespace win16::driver::x11
