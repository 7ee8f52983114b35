// Named numbers: the platform's constants that a resource script uses without including any
// header (built in), and the #define lines of the script and of the headers it includes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace rc {

class SymbolTable {
public:
    SymbolTable();  // starts with the built-in constants

    // A name defined without a value (an include guard) is known to #ifdef but has no number.
    void define(const std::string& name, std::optional<int64_t> value);
    void undefine(const std::string& name);
    bool is_defined(const std::string& name) const;
    // The value of a name, or nothing when it is unknown or has no value.
    std::optional<int64_t> value(const std::string& name) const;

private:
    std::map<std::string, std::optional<int64_t>> defines_;
};

// The built-in constants: window, dialog and control styles, dialog result identifiers,
// virtual-key codes and the common file dialog's control identifiers.
std::optional<int64_t> builtin_symbol(const std::string& name);

}  // namespace rc
