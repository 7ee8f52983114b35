// The module definition file (.def): NAME, DESCRIPTION, EXETYPE, STUB, CODE, DATA, HEAPSIZE,
// STACKSIZE, EXPORTS (with optional @ordinals) and IMPORTS. Comments start with ';'.
#pragma once

#include <filesystem>
#include <string>

#include "model.h"

namespace rc {

ModuleDef parse_module_definition(const std::string& text, const std::string& file_name);
ModuleDef parse_module_definition_file(const std::filesystem::path& path);

}  // namespace rc
