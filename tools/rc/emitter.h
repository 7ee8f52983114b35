// Writes a compiled script and its module definition as one C++ source of constant tables, in
// the form that platform/win16/internal/resource_table.h declares.
#pragma once

#include <string>

#include "model.h"

namespace rc {

// source_names: shown in the generated file's header comment.
std::string emit_cpp(const Script& script, const ModuleDef& module, const std::string& source_names);

// A C++ string literal holding exactly these bytes.
std::string cpp_string_literal(const std::string& bytes);

}  // namespace rc
