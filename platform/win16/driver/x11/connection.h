// The connection to the X server, and what every part of the driver needs from it: the default
// screen with its root window and visual, the atoms, and error trapping.
#pragma once

#include "x11/xlib.h"

#include <memory>
#include <string>

#include "driver.h"
#include "x11/atoms.h"

namespace win16::driver::x11 {

class Connection {
public:
    // Opens display_name (null: $DISPLAY); null with a message in error when there is none.
    static std::unique_ptr<Connection> open(const char* display_name, std::string& error);
    explicit Connection(Display* display);  // takes the open display over
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display() const { return display_; }
    int screen() const { return screen_; }
    Window root() const { return root_; }
    Visual* visual() const { return visual_; }
    int depth() const { return depth_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Rect screen_rect() const { return Rect{0, 0, width_, height_}; }
    // Whether the default visual keeps colours in its pixels (16, 24 or 32 bits), which is
    // what the driver converts; palette displays are not served.
    bool has_true_colour() const;
    const Atoms& atoms() const { return atoms_; }

private:
    Display* display_;
    int screen_;
    Window root_;
    Visual* visual_;
    int depth_;
    int width_;
    int height_;
    Atoms atoms_;
};

}  // namespace win16::driver::x11
