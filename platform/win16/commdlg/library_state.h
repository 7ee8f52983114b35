// The common dialog library's state within the running system.
#pragma once

#include <vector>

#include "win16.h"

namespace win16::commdlg {

struct SaveDialog;

struct LibraryState {
    std::vector<SaveDialog*> open;  // the Save dialogs running now, innermost last
    DWORD last_error = 0;           // what CommDlgExtendedError reports
};

}  // namespace win16::commdlg
