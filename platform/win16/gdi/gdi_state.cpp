/*
 * Creates, fills and drops the one GdiState held by the running system, and reads from the
 * environment whether raster operations take the general path.
 */
#include "gdi/gdi_state.h"

#include <cstdlib>
#include <cstring>

#include "gdi/stock_objects.h"
#include "internal/gdi_internal.h"

namespace win16::gdi {

namespace {
bool generic_rops_requested() {
    const char* value = std::getenv("PICTAVO_GENERIC_ROPS");
    return value && std::strcmp(value, "1") == 0;
}
}  // namespace

GdiState::GdiState() : generic_rops(generic_rops_requested()) {}

// Stock objects are marked here so that live_object_count can leave them out.
WORD GdiState::add(ObjectData data, bool stock_object) {
    return objects.add(std::make_unique<GdiObject>(GdiObject{std::move(data), stock_object}));
}

void init_state() {
    sys().gdi = std::make_unique<GdiState>();
    create_stock_objects(*sys().gdi);
}

void destroy_state() { sys().gdi.reset(); }

void set_before_screen_access(void (*hook)()) { state().before_screen_access = hook; }

size_t live_object_count() {
    // Gives 0 before init_state and after destroy_state, when state() would dereference null.
    if (!booted() || !sys().gdi) return 0;
    size_t count = 0;
    for (const auto& [handle, object] : state().objects)
        if (!object->stock) ++count;
    return count;
}

}  // namespace win16::gdi
