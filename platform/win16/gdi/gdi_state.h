// The state of GDI inside the running system (sys().gdi): every GDI object in one handle table,
// the stock objects and the fonts.
#pragma once

#include <array>
#include <memory>

#include "gdi/fonts.h"
#include "gdi/objects.h"
#include "internal/handle_table.h"
#include "core/system.h"

namespace win16::gdi {

inline constexpr int kStockObjectCount = SYSTEM_FIXED_FONT + 1;

class GdiState {
public:
    GdiState();

    FontLibrary fonts;  // before the objects: font objects hold its fonts
    HandleTable<GdiObject> objects;
    std::array<HGDIOBJ, kStockObjectCount> stock{};  // by GetStockObject index; 0 where none
    HBITMAP default_bitmap;  // the 1x1 monochrome bitmap of a fresh memory DC
    bool generic_rops = false;  // PICTAVO_GENERIC_ROPS=1: every raster op through the general path
    int last_print_error = PRERR_NONE;  // GetPrintError
    void (*before_screen_access)() = nullptr;  // set_before_screen_access

    // What the windows show must be on the screen before it is read or changed directly.
    void prepare_screen() const {
        if (before_screen_access) before_screen_access();
    }

    // The object of a handle if it is of kind T, else null.
    template <class T>
    T* find(WORD handle) {
        GdiObject* object = objects.get(handle);
        return object ? std::get_if<T>(&object->data) : nullptr;
    }
    WORD add(ObjectData data, bool stock_object = false);
};

inline GdiState& state() { return *sys().gdi; }

template <class T>
T* find(WORD handle) {
    return state().find<T>(handle);
}
inline DcObject* find_dc(HDC hdc) { return find<DcObject>(hdc.value); }

}  // namespace win16::gdi
