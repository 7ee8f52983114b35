// The window classes that win16 itself provides.
#include "user/window_internal.h"

namespace win16::user {

void register_popup_menu_class();
void register_message_box_class();
void register_dialog_class();
void register_control_classes();
void register_help_class();

void register_system_classes() {
    register_popup_menu_class();
    register_message_box_class();
    register_dialog_class();
    register_control_classes();
    register_help_class();
}

}  // namespace win16::user
