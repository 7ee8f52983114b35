// What a compiled resource script holds, before it is written out as C++ tables. Values use the
// platform's numbering (resource types, menu flags, accelerator flags, styles).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "diagnostics.h"

namespace rc {

// Resource types, numbered as the platform numbers them.
enum class ResType : uint16_t {
    Cursor = 1, Bitmap = 2, Icon = 3, Menu = 4, Dialog = 5, String = 6, Accelerators = 9, RcData = 10,
};

// Memory options, with the platform's bit values.
enum MemoryOption : uint16_t { kMoveable = 0x10, kPure = 0x20, kPreload = 0x40, kDiscardable = 0x1000 };

// Menu item flags.
enum MenuFlag : uint16_t {
    kMenuGrayed = 0x0001, kMenuDisabled = 0x0002, kMenuChecked = 0x0008, kMenuPopup = 0x0010,
    kMenuBarBreak = 0x0020, kMenuBreak = 0x0040, kMenuSeparator = 0x0800, kMenuHelp = 0x4000,
};

// Accelerator flags.
enum AccelFlag : uint8_t { kVirtKey = 0x01, kNoInvert = 0x02, kShift = 0x04, kControl = 0x08, kAlt = 0x10 };

// A resource's name or a user type's name: text (kept in upper case) or a number.
struct NameOrId {
    std::string name;  // empty when the resource is known by number
    uint16_t id = 0;

    bool is_number() const { return name.empty(); }
};

struct MenuItemDef {
    std::string text;  // empty for a separator
    uint16_t id = 0;
    uint16_t flags = 0;
    std::vector<MenuItemDef> items;  // a popup's items
};

struct MenuDef {
    std::vector<MenuItemDef> items;
};

struct AcceleratorDef {
    uint8_t flags = 0;
    uint16_t key = 0;
    uint16_t command = 0;
};

struct AcceleratorTableDef {
    std::vector<AcceleratorDef> items;
};

struct ControlDef {
    std::string class_name;  // upper case for the predefined classes
    uint32_t style = 0;      // WS_CHILD and WS_VISIBLE included
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    int16_t id = 0;
    std::string text;
};

struct DialogDef {
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    std::string menu;        // empty when none
    std::string class_name;  // empty for the dialog class
    uint16_t point_size = 0; // 0 when no FONT statement
    std::string face;
    std::vector<ControlDef> controls;
};

struct StringDef {
    uint16_t id = 0;
    std::string text;
};

// One block of a string table: the strings numbered 16*(block-1) to 16*block-1, kept as the
// platform keeps them, so that a string is found through the block that holds it.
struct StringBlockDef {
    std::vector<StringDef> strings;
};

using Bytes = std::vector<uint8_t>;

struct ResourceDef {
    ResType type{};          // for a user type: its number, or 0 when the type has a name
    std::string type_name;   // a user type's name, upper case; empty otherwise
    NameOrId name;
    uint16_t memory_flags = 0;
    std::variant<MenuDef, AcceleratorTableDef, DialogDef, StringBlockDef, Bytes> content;
    SourcePos pos;           // where the statement starts
};

struct ModuleDef {
    std::string name;
    std::string description;
    std::string exetype;
    uint16_t heap_size = 0;
    uint16_t stack_size = 0;
    struct Export {
        std::string name;
        uint16_t ordinal = 0;  // 0 when none was given
    };
    std::vector<Export> exports;
};

struct Script {
    std::vector<ResourceDef> resources;

    // The first resource of a type with a name (without regard to case), or null.
    const ResourceDef* find(ResType type, const std::string& name) const;
    const ResourceDef* find(ResType type, uint16_t id) const;
};

}  // namespace rc
