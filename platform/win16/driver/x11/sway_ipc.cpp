/*
 * Sends one message to sway over its Unix socket and returns the body of the reply. Each request
 * opens its own connection, closed by Socket on every return path, and one deadline covers
 * connecting, sending and receiving together. A failure at any step gives an empty optional, with
 * no partial reply.
 */
#include "x11/sway_ipc.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace win16::driver::x11 {
namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
// 6 bytes of magic and two 4-byte numbers, 14 in all.
constexpr size_t kHeader = sizeof kMagic + 8;  // magic, payload length, message type

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

using Clock = std::chrono::steady_clock;

// Waits until fd is ready for events, or the deadline passes (false).
bool ready(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        // Worked out anew in each round, so a poll interrupted by a signal continues with the time
        // left instead of starting over.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int n = poll(&p, 1, static_cast<int>(left));
        // Also true when the other end hung up or failed; the send or recv that follows finds that
        // out.
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
}

bool send_all(int fd, const std::string& bytes, Clock::time_point deadline) {
    size_t done = 0;
    while (done < bytes.size()) {
        if (!ready(fd, POLLOUT, deadline)) return false;
        // Without MSG_NOSIGNAL, writing to a connection that sway has closed would raise SIGPIPE
        // and by default end the program. A short write is normal here, and the loop sends the
        // rest.
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool receive(int fd, char* into, size_t size, Clock::time_point deadline) {
    size_t done = 0;
    while (done < size) {
        if (!ready(fd, POLLIN, deadline)) return false;
        const ssize_t n = recv(fd, into + done, size - done, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // 0 means that the other end closed before all the expected bytes came, so what did arrive
        // is discarded.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<SwayIpc> SwayIpc::from_environment() {
    const char* path = std::getenv("SWAYSOCK");
    // A path as long as sun_path is refused too, because request() copies the terminating zero
    // along with it.
    if (!path || !*path || std::strlen(path) >= sizeof(sockaddr_un{}.sun_path)) return std::nullopt;
    return SwayIpc(path);
}

std::optional<std::string> SwayIpc::request(unsigned type, const std::string& payload) const {
    Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.fd() < 0) return std::nullopt;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    const auto deadline = Clock::now() + kTimeout;
    if (connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The socket is non-blocking, so a connection still in progress is waited for until it can
        // be written to.
        if (errno != EINPROGRESS || !ready(socket.fd(), POLLOUT, deadline)) return std::nullopt;
    }
    // The header's numbers are in the machine's own byte order.
    std::string message(kMagic, sizeof kMagic);
    const uint32_t numbers[2] = {static_cast<uint32_t>(payload.size()), type};
    message.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    message += payload;
    if (!send_all(socket.fd(), message, deadline)) return std::nullopt;

    char header[kHeader];
    if (!receive(socket.fd(), header, kHeader, deadline)) return std::nullopt;
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return std::nullopt;
    uint32_t reply[2];
    std::memcpy(reply, header + sizeof kMagic, sizeof reply);
    // The reply must repeat the type of the request, and its length is checked before that much
    // memory is allocated.
    if (reply[1] != type || reply[0] > kMaxReply) return std::nullopt;
    std::string body(reply[0], '\0');
    if (!receive(socket.fd(), body.data(), body.size(), deadline)) return std::nullopt;
    return body;
}

}  // namespace win16::driver::x11
