// GetScreenReadFailure: the display driver's reason for the last failed read of the screen, for
// the message that tells the user why no picture was made.
#include <algorithm>

#include "core/system.h"
#include "user/foreign.h"

int GetScreenReadFailure(LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    auto& system = win16::sys();
    const std::string reason =
        system.driver ? win16::user::cut_utf8(system.driver->screen_read_failure(), static_cast<size_t>(size - 1))
                      : std::string();
    std::copy(reason.begin(), reason.end(), buffer);
    buffer[reason.size()] = '\0';
    return static_cast<int>(reason.size());
}
