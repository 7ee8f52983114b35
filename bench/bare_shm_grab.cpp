// The least any program can do to grab the whole screen: connect, one XShmGetImage into a fresh
// shared segment, write the pixels out. No conversion, no checks beyond what keeps it from
// crashing. bench/bench_grab.sh runs it beside grab_once and xwd to show how much of a whole
// process's time is the X server's and the process's own start rather than the grab.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display || !XShmQueryExtension(display)) {
        std::fputs("bare_shm_grab: no display with MIT-SHM\n", stderr);
        return 1;
    }
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                    ZPixmap, nullptr, &segment, width, height);
    const size_t bytes = static_cast<size_t>(image->bytes_per_line) * height;
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    shmctl(segment.shmid, IPC_RMID, nullptr);
    int result = 1;
    if (segment.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &segment) &&
        XShmGetImage(display, RootWindow(display, screen), image, 0, 0, AllPlanes))
        result = write(STDOUT_FILENO, image->data, bytes) == static_cast<ssize_t>(bytes) ? 0 : 1;
    XShmDetach(display, &segment);
    XSync(display, False);
    if (segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    XCloseDisplay(display);
    return result;
}
