// The library's own Save dialog template, for callers that bring none (no OFN_ENABLETEMPLATE).
#pragma once

#include "internal/resource_table.h"
#include "win16.h"

namespace win16::commdlg {

// The standard controls of the platform's Save dialog, at the platform's places.
const res::Dialog& standard_save_template();

}  // namespace win16::commdlg
