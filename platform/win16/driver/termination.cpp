#include "termination.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace win16::driver {
namespace {

// A signal handler can reach only static storage; these are the process's, like the signals.
std::atomic<bool> g_requested{false};
int g_pipe[2] = {-1, -1};

void on_signal(int) {
    const int saved = errno;
    g_requested.store(true);
    if (g_pipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = write(g_pipe[1], &byte, 1);  // full pipe: already readable
    }
    errno = saved;
}

}  // namespace

void catch_termination_signals() {
    if (g_pipe[0] >= 0) return;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

bool termination_requested() { return g_requested.load(); }

int termination_fd() { return g_pipe[0]; }

}  // namespace win16::driver
