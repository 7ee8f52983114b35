// Whether another program can take the pointer and the keyboard now: grabs both on the root
// window, says which one it could not have, and lets them go. Exit code 0 when both were had.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("grab_probe: cannot open the display\n", stderr);
        return 2;
    }
    Window root = DefaultRootWindow(display);
    const int pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                     None, None, CurrentTime);
    const int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (pointer != GrabSuccess) std::fprintf(stderr, "grab_probe: the pointer is held (%d)\n", pointer);
    if (keyboard != GrabSuccess) std::fprintf(stderr, "grab_probe: the keyboard is held (%d)\n", keyboard);
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
    return pointer == GrabSuccess && keyboard == GrabSuccess ? 0 : 1;
}
