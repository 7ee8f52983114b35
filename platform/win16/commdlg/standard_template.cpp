// The built-in Save dialog template: the standard controls at the platform's places, for
// callers that bring no template of their own.
#include "commdlg/standard_template.h"

#include <iterator>

#include "commdlg.h"

namespace win16::commdlg {
namespace {

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
// LBS_NOTIFY brings the selection and double-click messages that the dialog procedure acts on, and
// LBS_SORT is the order sort_as_shown prepares for. With owner drawing, LBS_HASSTRINGS makes the
// list keep the text itself.
constexpr uint32_t kList = kChild | LBS_NOTIFY | LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_BORDER |
                           WS_VSCROLL | WS_TABSTOP;
constexpr uint32_t kLabel = kChild | SS_LEFT | WS_GROUP;
constexpr uint32_t kButton = kChild | WS_GROUP | WS_TABSTOP;

// The order is also the tab order, and a label's mnemonic moves the focus to the next control that
// takes it. "File &Name:" must therefore stay just before edt1, and "Dri&ves:" just before cmb2.
constexpr res::DialogItem kItems[] = {
    {"STATIC", kLabel, 6, 6, 76, 10, stc3, "File &Name:"},
    {"EDIT", kChild | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 6, 16, 90, 12, edt1, ""},
    {"LISTBOX", kList, 12, 28, 84, 68, lst1, ""},
    {"STATIC", kLabel, 110, 6, 92, 9, -1, "&Directories:"},
    {"STATIC", kLabel | SS_NOPREFIX, 110, 16, 92, 9, stc1, ""},
    {"LISTBOX", kList, 110, 28, 92, 68, lst2, ""},
    {"STATIC", kLabel, 6, 102, 90, 9, stc2, "Save File as &Type:"},
    {"COMBOBOX", kChild | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 6, 112, 90, 36,
     cmb1, ""},
    {"STATIC", kLabel, 110, 102, 92, 9, stc4, "Dri&ves:"},
    {"COMBOBOX",
     kChild | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_AUTOHSCROLL | CBS_SORT | CBS_HASSTRINGS | WS_BORDER |
         WS_VSCROLL | WS_TABSTOP,
     110, 112, 92, 68, cmb2, ""},
    {"BUTTON", kButton | BS_DEFPUSHBUTTON, 208, 6, 50, 14, IDOK, "OK"},
    {"BUTTON", kButton | BS_PUSHBUTTON, 208, 24, 50, 14, IDCANCEL, "Cancel"},
    {"BUTTON", kButton | BS_PUSHBUTTON, 208, 46, 50, 14, pshHelp, "&Help"},
    {"BUTTON", kButton | BS_AUTOCHECKBOX, 208, 68, 50, 12, chx1, "&Read Only"},
};

// Sizes are dialog units, which scale with the font. The buttons end at 208 + 50 = 258, leaving 6
// of the 264 units as a right margin.
constexpr res::Dialog kSaveTemplate = {
    DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 36, 24, 264, 134, "Save As", nullptr, nullptr,
    8, "Helv", kItems, static_cast<uint16_t>(std::size(kItems)),
};

}  // namespace

// The template is a constant that lives as long as the program; callers share it and must not free
// it.
const res::Dialog& standard_save_template() { return kSaveTemplate; }

}  // namespace win16::commdlg
