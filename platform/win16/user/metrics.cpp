// GetSystemMetrics: the sizes of a Windows 3.1 VGA desktop.
#include "core/system.h"
#include "win16.h"

int GetSystemMetrics(int index) {
    auto& d = *win16::sys().driver;
    switch (index) {
    case SM_CXSCREEN: return d.screen_width();
    case SM_CYSCREEN: return d.screen_height();
    case SM_CXVSCROLL: return 17;
    case SM_CYHSCROLL: return 17;
    case SM_CYVSCROLL: return 17;
    case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB: return 17;
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 20;  // the caption with the line under it
    case SM_CYMENU: return 18;     // one line of the menu bar with the line under it
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 4;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return 28;
    case SM_CXFULLSCREEN: return d.screen_width();
    case SM_CYFULLSCREEN: return d.screen_height() - 20;
    default: return 0;
    }
}
