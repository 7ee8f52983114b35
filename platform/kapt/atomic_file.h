// Replacing a file all at once: the bytes go to a temporary file in the same folder, which is
// flushed to the disk and then renamed over the target. Whatever fails, the temporary file goes
// and an existing target keeps every byte it had. The path is only ever opened and renamed.
#pragma once

#include <functional>

#include "error_codes.h"
#include "dib_sink.h"

namespace kapt {

// `produce` writes the file's contents to the sink it is given. The result is kDibOk or the code
// that says what failed (error_codes.h).
WORD write_file_atomically(const char* path, const std::function<void(ByteSink&)>& produce);

}  // namespace kapt
