#!/usr/bin/python3
"""Moves and presses the pointer of a Wayland session as a user's mouse does: through the
compositor, which gives each press to the window under the pointer (an X program's, a native
one's, or nobody's). XTEST cannot show that: it feeds XWayland directly, whatever the compositor
shows there. The events go to wayvnc (a VNC server that gives the compositor a virtual pointer)
through its UNIX socket, sent by gtk-vnc's client library.

  vnc_pointer.py SOCKET
Reads one step a line from standard input and answers "done" once it is sent:
  move X Y | down BUTTON | up BUTTON          (BUTTON 1 left .. 3 right)
"""
import socket
import sys
import time

import gi
gi.require_version("GVnc", "1.0")
from gi.repository import GLib, GVnc


def connect(path):
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect(path)
    loop = GLib.MainLoop()
    outcome = {"error": "no answer within 10 s", "ready": False}

    def initialized(_connection):
        outcome["ready"] = True
        loop.quit()

    def failed(_connection, message):
        outcome["error"] = message
        loop.quit()

    connection = GVnc.Connection.new()
    # wayvnc without a configuration asks for no password: security type 1, "None" (the enum's
    # wrapper in Python chokes on its "invalid" member).
    connection.connect("vnc-auth-choose-type", lambda c, _types: c.set_auth_type(1))
    connection.connect("vnc-initialized", initialized)
    connection.connect("vnc-error", failed)
    connection.connect("vnc-disconnected", lambda _c: loop.quit())
    connection.open_fd(sock.fileno())
    GLib.timeout_add_seconds(10, loop.quit)
    loop.run()
    if not outcome["ready"]:
        sys.exit(f"vnc_pointer: no VNC session: {outcome['error']}")
    return connection, loop.get_context(), sock


def main():
    connection, context, _sock = connect(sys.argv[1])
    x = y = mask = 0
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "move" and len(words) == 3:
            x, y = int(words[1]), int(words[2])
        elif words[0] in ("down", "up") and len(words) == 2:
            bit = 1 << (int(words[1]) - 1)
            mask = mask | bit if words[0] == "down" else mask & ~bit
        else:
            sys.exit(f"vnc_pointer: unknown step: {line.strip()}")
        if not connection.pointer_event(mask, x, y):
            sys.exit("vnc_pointer: the pointer event was not sent")
        # The connection writes from the main loop: let it run until the event is out.
        end = time.monotonic() + 0.05
        while time.monotonic() < end:
            context.iteration(False)
            time.sleep(0.005)
        print("done", flush=True)
    connection.shutdown()
    while context.pending():
        context.iteration(False)


main()
