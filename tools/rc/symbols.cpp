/*
 * Keeps the #define names in a map laid over the built-in constants: lookups try the map first,
 * and removing a name uncovers the built-in one again.
 */
#include "symbols.h"

namespace rc {

SymbolTable::SymbolTable() = default;

void SymbolTable::define(const std::string& name, std::optional<int64_t> value) {
    defines_[name] = value;
}

void SymbolTable::undefine(const std::string& name) { defines_.erase(name); }

bool SymbolTable::is_defined(const std::string& name) const {
    return defines_.count(name) != 0 || builtin_symbol(name).has_value();
}

std::optional<int64_t> SymbolTable::value(const std::string& name) const {
    auto it = defines_.find(name);
    // An entry without a value is returned as well, so it hides a built-in number of that name.
    if (it != defines_.end()) return it->second;
    return builtin_symbol(name);
}

}  // namespace rc
