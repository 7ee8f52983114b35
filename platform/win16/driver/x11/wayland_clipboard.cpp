#include "x11/wayland_clipboard.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace win16::driver::x11 {
namespace {

// A write to a reader that died must not end the program with SIGPIPE: the signal is held back
// while the picture goes down the pipe, and a pending one is taken away afterwards.
bool write_all_without_sigpipe(int fd, const std::vector<uint8_t>& bytes) {
    sigset_t pipe_signal, previous;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (!ok && errno == EPIPE) {
        const timespec now{0, 0};
        sigtimedwait(&pipe_signal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

}  // namespace

bool keep_on_wayland_clipboard(const std::vector<uint8_t>& png) {
    if (png.empty()) return false;
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
    // Its output goes nowhere: whoever started Pictavo may wait for the end of its output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own: the terminal's hang-up that ends Pictavo's session leaves it alone.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char program[] = "wl-copy", type_option[] = "--type", type[] = "image/png";
    char* argv[] = {program, type_option, type, nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pipe_fds[0]);
    if (spawned != 0) {
        close(pipe_fds[1]);
        std::fprintf(stderr, "pictavo: the picture cannot stay on the Wayland clipboard: wl-copy "
                             "could not be started (%s)\n", std::strerror(spawned));
        return false;
    }
    const bool written = write_all_without_sigpipe(pipe_fds[1], png);
    close(pipe_fds[1]);
    // wl-copy reads the picture, leaves a process of its own to serve it and ends.
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool ok = written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) std::fprintf(stderr, "pictavo: wl-copy did not take the picture for the Wayland clipboard\n");
    return ok;
}

}  // namespace win16::driver::x11
