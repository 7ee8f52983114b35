// sway's IPC socket ($SWAYSOCK): one request, one bounded reply, within a time limit. Only what
// the driver asks: the tree of windows, and a command to focus one.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace win16::driver::x11 {

class SwayIpc {
public:
    // The socket sway names in SWAYSOCK; none when the variable is unset or not a socket path.
    static std::optional<SwayIpc> from_environment();
    explicit SwayIpc(std::string socket_path) : path_(std::move(socket_path)) {}

    // GET_TREE's JSON text; nothing when sway does not answer properly.
    std::optional<std::string> tree() const { return request(kGetTree, ""); }
    // RUN_COMMAND: false when sway did not take it.
    bool command(const std::string& text) const { return request(kRunCommand, text).has_value(); }

    static constexpr size_t kMaxReply = size_t{32} << 20;
    static constexpr std::chrono::milliseconds kTimeout{2000};

private:
    static constexpr unsigned kRunCommand = 0, kGetTree = 4;
    std::optional<std::string> request(unsigned type, const std::string& payload) const;

    std::string path_;
};

}  // namespace win16::driver::x11
