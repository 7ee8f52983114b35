#include "kapt_state.h"

namespace kapt {

// A library loaded into one program has one hook; it lives as long as the process.
HookState& hook_state() {
    static HookState state;
    return state;
}

}  // namespace kapt
