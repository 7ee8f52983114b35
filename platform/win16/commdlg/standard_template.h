// The library's own Save dialog template, for callers that bring none (no OFN_ENABLETEMPLATE),
// and the modal run of a dialog from a template held in memory rather than in the program's
// resources.
#pragma once

#include "internal/resource_table.h"
#include "win16.h"

namespace win16::commdlg {

// The standard controls of the platform's Save dialog, at the platform's places.
const res::Dialog& standard_save_template();

// As DialogBoxParam, for a template given as a table: the owner is disabled while the dialog
// runs; the result is EndDialog's, or -1 when the dialog could not be made.
int run_template_dialog(HINSTANCE instance, const res::Dialog& tpl, HWND owner, DLGPROC proc, LPARAM param);

}  // namespace win16::commdlg
