// The library's own state: which window its mouse hook reports to.
#pragma once

#include "win16.h"

namespace kapt {

struct HookState {
    HWND notify;
    HHOOK handle;
};

HookState& hook_state();

}  // namespace kapt
