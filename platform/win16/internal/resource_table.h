// The compiled form of a program's resources, as tools/rc generates it from the resource script:
// plain constant tables, looked up by type and by name (without regard to case) or number.
#pragma once

#include <cstddef>
#include <cstdint>

namespace win16::res {

enum class Type : uint16_t {
    Cursor = 1,
    Bitmap = 2,
    Icon = 3,
    Menu = 4,
    Dialog = 5,
    String = 6,
    Accelerators = 9,
    RcData = 10,
};

// Memory options of a resource (informational on this host).
enum MemoryFlags : uint16_t { Moveable = 0x10, Pure = 0x20, Preload = 0x40, Discardable = 0x1000 };

struct MenuItem {
    const char* text;        // null for a separator
    uint16_t id;             // command; 0 for popups and separators
    uint16_t flags;          // MF_POPUP, MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_HELP, MF_SEPARATOR...
    const MenuItem* items;   // a popup's items
    uint16_t count;
};

struct Menu {
    const MenuItem* items;
    uint16_t count;
};

struct Accelerator {
    uint8_t flags;           // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT
    uint16_t key;            // virtual key, or the character when FVIRTKEY is absent
    uint16_t command;
};

struct AcceleratorTable {
    const Accelerator* items;
    uint16_t count;
};

struct DialogItem {
    const char* class_name;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR"...
    uint32_t style;          // WS_CHILD | WS_VISIBLE already included
    int16_t x, y, cx, cy;    // dialog units
    int16_t id;
    const char* text;        // may be empty; for SS_ICON the icon's resource name
};

struct Dialog {
    uint32_t style;
    int16_t x, y, cx, cy;    // dialog units
    const char* caption;
    const char* menu;        // null when none; "#123" when the menu has a number
    const char* class_name;  // null for the dialog class
    uint16_t point_size;     // 0 when the template names no font
    const char* face;
    const DialogItem* items;
    uint16_t count;
};

struct StringEntry {
    uint16_t id;
    const char* text;
};

// Strings come in the platform's blocks of sixteen: the String resource numbered n holds the
// strings 16*(n-1) to 16*n-1 that the script defines, in increasing order of id.
struct StringTable {
    const StringEntry* items;
    uint16_t count;
};

// Icons, cursors and bitmaps are the bytes of their .ico, .cur and .bmp files; raw data is
// kept as written in the script.
struct Blob {
    const uint8_t* data;
    size_t size;
};

struct Resource {
    Type type;
    const char* name;        // null when the resource has a number
    uint16_t id;             // its number, when name is null
    uint16_t memory_flags;
    const void* data;        // Menu, AcceleratorTable, Dialog, StringTable or Blob by type
    const char* type_name = nullptr;  // a type of the program's own known by name (type is then 0)
};

struct ModuleDefinition {
    const char* name;            // NAME
    const char* description;     // DESCRIPTION
    uint16_t heap_size;
    uint16_t stack_size;
    const char* const* exports;  // EXPORTS, in order
    uint16_t export_count;
    const uint16_t* export_ordinals = nullptr;  // each export's @ordinal, 0 when it has none
};

struct Module {
    ModuleDefinition definition;
    const Resource* resources;
    size_t count;
};

}  // namespace win16::res

// The program's compiled resources; tools/rc generates the definition.
extern const win16::res::Module win16_program_module;
