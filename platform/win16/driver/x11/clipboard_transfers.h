// Incremental (INCR) transfers of clipboard data too large for one request: the size is announced,
// then each time the requestor deletes the property the next chunk is written, and a zero-length
// chunk ends it. Several run at once, one per requestor window and property. Requestors are other
// programs: one may vanish or fall silent at any time, so every write is checked and a transfer
// nobody reads for a while is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "x11/xlib.h"

namespace win16::driver::x11 {

using ClipboardBytes = std::shared_ptr<const std::vector<uint8_t>>;

class IncrTransfers {
public:
    // A requestor that deletes nothing for this long is given up.
    static constexpr uint64_t kSilenceMs = 5000;
    // More transfers than this at once are refused: each holds a requestor's window watched.
    static constexpr size_t kMaxTransfers = 32;

    IncrTransfers(Display* display, Atom incr_atom, size_t chunk_bytes);
    ~IncrTransfers();  // gives up what is still running, and stops watching the requestors
    IncrTransfers(const IncrTransfers&) = delete;
    IncrTransfers& operator=(const IncrTransfers&) = delete;

    size_t chunk_bytes() const { return chunk_bytes_; }

    // Announces data of the given type on the requestor's property. False (and nothing started)
    // when the requestor is gone or too many transfers run.
    bool start(Window requestor, Atom property, Atom type, ClipboardBytes data, uint64_t now_ms);
    // A PropertyNotify from the server: true when it concerned one of the transfers.
    bool on_property_event(const XPropertyEvent& event, uint64_t now_ms);
    // When the oldest silence runs out; nothing when no transfer runs.
    std::optional<uint64_t> next_deadline() const;
    void drop_silent(uint64_t now_ms);

    size_t count() const { return transfers_.size(); }

private:
    struct Key {
        Window requestor = 0;
        Atom property = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Transfer {
        Atom type = 0;
        ClipboardBytes data;
        size_t sent = 0;          // bytes written so far
        uint64_t last_heard_ms = 0;
    };
    struct Watch {
        long mask_before = 0;  // what this connection selected on the window before
        int transfers = 0;
    };
    using Iterator = std::map<Key, Transfer>::iterator;

    bool watch(Window requestor);
    void unwatch(Window requestor);
    Iterator end_transfer(Iterator it);
    bool write_next_chunk(const Key& key, Transfer& transfer);

    Display* display_;
    Atom incr_;
    size_t chunk_bytes_;
    std::map<Key, Transfer> transfers_;
    std::map<Window, Watch> watched_;
};

}  // namespace win16::driver::x11
