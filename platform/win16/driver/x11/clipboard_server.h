// The CLIPBOARD selection: owns it for the picture win16 copied and serves it to other programs as
// image/png and image/bmp, with TARGETS, TIMESTAMP and MULTIPLE as every owner should. Requests come
// from other programs and are checked before anything is written. Large data goes by INCR
// (clipboard_transfers.h). When the driver ends while we still own the clipboard, a running
// clipboard manager is asked to keep the data, so that pasting works after Pictavo is gone; when
// none takes it and the program asked for it, a process of ours keeps it (clipboard_holder.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "x11/clipboard_requests.h"
#include "x11/connection.h"
#include "x11/clipboard_transfers.h"
#include "x11/xlib.h"

namespace win16::driver::x11 {

class ClipboardServer {
public:
    // How long the end of the driver waits for a clipboard manager to take the data, when no
    // holder process can be started to wait for it instead.
    static constexpr uint64_t kHandOverMs = 2000;
    // Bytes written in one request at most; larger data goes by INCR. Below the server's maximum
    // request size, and small enough that one transfer never holds the server up for long.
    static constexpr size_t kMaxChunkBytes = 1 << 20;

    explicit ClipboardServer(const Connection& connection);
    ~ClipboardServer();  // hands the data to a holder process (or, failing that, to a clipboard manager)
    ClipboardServer(const ClipboardServer&) = delete;
    ClipboardServer& operator=(const ClipboardServer&) = delete;

    // Takes CLIPBOARD for these encodings of one picture (either may be empty, not both). False
    // when the server gave the selection to someone else.
    bool offer(std::vector<uint8_t> png, std::vector<uint8_t> bmp);
    // The program's own clipboard (not a test's): at the end, what no manager takes is kept by a
    // holder process.
    void keep_after_exit() { keep_after_exit_ = true; }

    // Asks a running clipboard manager to keep the data (SAVE_TARGETS) without waiting for its
    // answer; handle() then serves its requests, and manager_took_data() tells its answer. False
    // when no manager runs or the clipboard is not ours.
    bool ask_manager_to_keep();
    bool manager_took_data() const { return manager_took_data_; }

    // Selection events and property changes: true when the event was the clipboard's.
    bool handle(const XEvent& event);
    // When a silent transfer must be given up; drop_silent does it.
    std::optional<uint64_t> next_deadline() const { return transfers_.next_deadline(); }
    void drop_silent(uint64_t now_ms) { transfers_.drop_silent(now_ms); }

    // --- for the driver's tests
    bool has_data() const { return offer_.has_value(); }
    size_t transfers_running() const { return transfers_.count(); }
    size_t chunk_bytes() const { return transfers_.chunk_bytes(); }
    Window window() const { return window_; }

private:
    struct Offer {
        ClipboardBytes png;
        ClipboardBytes bmp;
        Time since = CurrentTime;  // the server time we took the selection at

        OfferedData facts() const { return {png ? png->size() : 0, bmp ? bmp->size() : 0, since}; }
    };

    void on_request(const XSelectionRequestEvent& request);
    // Writes one target onto the requestor's property; false when it is refused or fails.
    bool serve(Window requestor, Atom target, Atom property, bool inside_multiple);
    bool serve_multiple(Window requestor, Atom property);
    void on_clear(const XSelectionClearEvent& clear);
    Time server_time();
    // Asks the manager and waits for its answer: true when it said it has taken the data.
    bool hand_over_to_manager();
    // The manager's answer to SAVE_TARGETS: a property on success, None when it refused.
    bool is_manager_answer(const XEvent& event) const;

    Display* display_;
    ClipboardAtoms atoms_;
    Window window_;
    IncrTransfers transfers_;
    std::optional<Offer> offer_;
    bool keep_after_exit_ = false;
    bool manager_took_data_ = false;
    // In a Wayland session the picture is kept for Wayland programs too (wayland_clipboard.h).
    bool wayland_session_;
};

}  // namespace win16::driver::x11
