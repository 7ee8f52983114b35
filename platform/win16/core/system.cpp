#include "core/system.h"

#include <cstdio>
#include <cstdlib>

#include "internal/gdi_internal.h"
#include "kernel/kernel_internal.h"
#include "internal/user_internal.h"
#include "gdi/gdi_state.h"
#include "user/user_state.h"
#include "commdlg/library_state.h"

namespace win16 {
namespace {
// The one running system. A pointer rather than an object so that boot and shutdown decide its
// lifetime, not static initialisation order.
std::unique_ptr<System>& running() {
    static std::unique_ptr<System> instance;
    return instance;
}
}  // namespace

System::System() = default;
System::~System() = default;

System& sys() {
    auto& s = running();
    if (!s) {
        std::fputs("win16: the layer was used before start-up or after shutdown\n", stderr);
        std::abort();
    }
    return *s;
}

bool booted() { return running() != nullptr; }

void boot(std::unique_ptr<driver::Driver> driver) {
    auto s = std::make_unique<System>();
    s->driver = std::move(driver);
    running() = std::move(s);
    kernel::init_state();
    gdi::init_state();
    user::init_state();
}

void shutdown() {
    if (!booted()) return;
    user::destroy_state();
    running()->commdlg.reset();
    gdi::destroy_state();
    kernel::destroy_state();
    running().reset();
}

}  // namespace win16
