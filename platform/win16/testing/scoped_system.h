// Boots win16 on a virtual desktop for the length of a scope (unit tests of the layer).
#pragma once

#include "driver/virtual/virtual_driver.h"
#include "core/system.h"

namespace win16::testing {

class ScopedSystem {
public:
    ScopedSystem(int width = 640, int height = 480, int depth = 24) {
        auto d = std::make_unique<driver::VirtualDriver>(width, height, depth);
        driver_ = d.get();
        boot(std::move(d));
    }
    ~ScopedSystem() { shutdown(); }
    ScopedSystem(const ScopedSystem&) = delete;
    ScopedSystem& operator=(const ScopedSystem&) = delete;

    driver::VirtualDriver& desktop() { return *driver_; }

private:
    driver::VirtualDriver* driver_;
};

}  // namespace win16::testing
