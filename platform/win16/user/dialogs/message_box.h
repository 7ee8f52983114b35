// The state of a message box window, readable by the tests.
#pragma once

#include <string>
#include <vector>

#include "win16.h"

namespace win16::user {

struct MessageBoxState {
    std::string text;
    std::string caption;
    UINT type = 0;              // MB_ flags as asked
    struct Button {
        int id;
        std::string label;
        RECT rect;              // client coordinates
    };
    std::vector<Button> buttons;
    int focused = 0;            // index into buttons
    int pressed = -1;           // the button held down with the mouse
    int result = 0;             // set when the box ends
    RECT text_rect{};
    POINT icon_at{};
    HICON icon;
};

// The state of hwnd when it is a message box, else null.
MessageBoxState* message_box_state(HWND hwnd);

}  // namespace win16::user
