// The one context object of win16: the driver and the state of each of the layer's parts. It
// lives from start-up to the end of WinMain; every API call reaches its state through sys().
#pragma once

#include <memory>

#include "driver/driver.h"

namespace win16 {

namespace kernel { class KernelState; }
namespace gdi { class GdiState; }
namespace user { class UserState; }
namespace commdlg { struct LibraryState; }

struct System {
    std::unique_ptr<driver::Driver> driver;
    std::unique_ptr<kernel::KernelState> kernel;
    std::unique_ptr<gdi::GdiState> gdi;
    std::unique_ptr<user::UserState> user;
    std::unique_ptr<commdlg::LibraryState> commdlg;  // made when a common dialog is first used

    System();
    ~System();  // where every state's type is complete
};

// The running system. Calling the API before boot() or after shutdown() is a programming error.
System& sys();
bool booted();

// Brings the layer up on a driver, and down again (every object freed, the driver closed).
void boot(std::unique_ptr<driver::Driver> driver);
void shutdown();

}  // namespace win16
