// KERNEL's part of the context object: what the program has allocated from the system.
#pragma once

#include "kernel/global_memory.h"

namespace win16::kernel {

class KernelState {
public:
    GlobalMemoryTable global_memory;
};

}  // namespace win16::kernel
