/* command.cpp: the command dispatcher. */
#include "dialogs.h"
#include "imaging.h"
#include "pictavo.h"
#include "state.h"

void DoCommand(HWND hwnd, WORD id)
{
    (void)hwnd;
    (void)id;
}
