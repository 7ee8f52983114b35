/* capture.cpp: capture control. */
#include "dialogs.h"
#include "imaging.h"
#include "pictavo.h"
#include "state.h"

void StartCapture(HWND hwnd)
{
    (void)hwnd;
}

void CaptureTimerTick(HWND hwnd)
{
    (void)hwnd;
}

void HookMouseEvent(WORD wEvent, int16_t x, int16_t y)
{
    (void)wEvent;
    (void)x;
    (void)y;
}
