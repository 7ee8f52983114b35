// What USER gives to the rest of win16.
#pragma once

#include "win16.h"

namespace win16::user {

void init_state();
void destroy_state();

// Shows every changed backing buffer of a visible top-level window.
void flush_surfaces();

// Live USER objects (windows, menus, accelerator tables, cursors, icons), for leak checks.
size_t live_window_count();

}  // namespace win16::user
