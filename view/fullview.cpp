/* fullview.cpp: the full-screen view. */
#include "pictavo.h"
#include "state.h"

void ShowFullScreen(HWND hwnd)
{
    (void)hwnd;
}

LRESULT FAR PASCAL FULLVIEWWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}
