// The resource compiler's entry points: compile a script (text or file), read a module
// definition, and the command line `rc script.rc module.def -o out.cpp`.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "emitter.h"
#include "model.h"
#include "module_definition.h"

namespace rc {

// Compiles script text; file_name appears in messages, base_dir is where its #include and
// resource file names are looked up. Throws RcError.
Script compile_script(const std::string& text, const std::string& file_name,
                      const std::filesystem::path& base_dir);
Script compile_script_file(const std::filesystem::path& path);

// The command line. Messages go to err; returns the process exit code. The output file is
// written only when everything succeeded, and replaced at once (never half written).
int run(int argc, const char* const* argv, std::ostream& err);

}  // namespace rc
