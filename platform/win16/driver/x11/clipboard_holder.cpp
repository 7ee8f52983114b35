#include "x11/clipboard_holder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>

#include "x11/connection.h"
#include "x11/clipboard_server.h"

namespace win16::driver::x11 {
namespace {

// How long the ending program waits for the holder to own the clipboard.
constexpr int kReadyWaitMs = 3000;

uint64_t steady_now_ms() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

[[noreturn]] int display_gone(Display*) { _exit(0); }

// The holder keeps nothing of the program open: not its X connection, not its single-instance
// lock, and not the terminal or pipes of whoever started it (a shell waiting for their end).
int detach_from_program(int keep_fd) {
    if (keep_fd <= 2) keep_fd = fcntl(keep_fd, F_DUPFD, 3);  // above what /dev/null replaces
    setsid();
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) signal(signal_number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
        for (int standard = 0; standard <= 2; ++standard) dup2(null_fd, standard);
        if (null_fd > 2) close(null_fd);
    }
    if (keep_fd > 3) close_range(3, static_cast<unsigned>(keep_fd) - 1, 0);
    close_range(static_cast<unsigned>(keep_fd) + 1, ~0U, 0);
    return keep_fd;
}

[[noreturn]] void hold(const std::string& display_name, std::vector<uint8_t> png,
                       std::vector<uint8_t> bmp, HolderAsksManager ask_manager, int ready_fd) {
    std::string error;
    auto connection = Connection::open(display_name.c_str(), error);
    if (!connection) _exit(1);
    XSetIOErrorHandler(display_gone);
    Display* display = connection->display();
    ClipboardServer server(*connection);
    if (!server.offer(std::move(png), std::move(bmp))) _exit(0);
    const char ready = 1;
    if (write(ready_fd, &ready, 1) != 1) _exit(1);
    close(ready_fd);
    if (ask_manager == HolderAsksManager::Yes) server.ask_manager_to_keep();
    // Until a manager has the data or another program owns the clipboard; transfers already
    // running finish, or are given up when their requestor falls silent. A manager that never
    // answers leaves us serving.
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            server.handle(event);
        }
        const uint64_t now = steady_now_ms();
        server.drop_silent(now);
        if (server.manager_took_data() || (!server.has_data() && server.transfers_running() == 0)) _exit(0);
        int timeout = -1;
        if (auto deadline = server.next_deadline())
            timeout = static_cast<int>(std::min<uint64_t>(*deadline > now ? *deadline - now : 0, INT_MAX));
        pollfd descriptor{fd, POLLIN, 0};
        if (poll(&descriptor, 1, timeout) < 0 && errno != EINTR) _exit(1);
    }
}

}  // namespace

bool start_clipboard_holder(const std::string& display_name, ClipboardBytes png, ClipboardBytes bmp,
                            HolderAsksManager ask_manager) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "pictavo: the picture leaves the clipboard at exit: %s\n", std::strerror(errno));
        return false;
    }
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t child = fork();
    if (child == 0) {
        // A second fork: the holder belongs to init at once and never waits as our zombie.
        close(ready[0]);
        const pid_t holder = fork();
        if (holder != 0) _exit(holder < 0 ? 1 : 0);
        const int ready_fd = detach_from_program(ready[1]);
        hold(display_name, png ? *png : std::vector<uint8_t>{}, bmp ? *bmp : std::vector<uint8_t>{},
             ask_manager, ready_fd);
    }
    close(ready[1]);
    if (child < 0) {
        std::fprintf(stderr, "pictavo: the picture leaves the clipboard at exit: %s\n", std::strerror(errno));
        close(ready[0]);
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // The holder says when it owns the clipboard; a closed pipe means it gave up.
    char byte = 0;
    pollfd descriptor{ready[0], POLLIN, 0};
    const bool owned = poll(&descriptor, 1, kReadyWaitMs) > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (!owned) std::fputs("pictavo: the picture leaves the clipboard at exit: its keeper did not start\n", stderr);
    return owned;
}

}  // namespace win16::driver::x11
