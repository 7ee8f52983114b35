/* scroll.cpp: scrolling the picture. */
#include "pictavo.h"
#include "state.h"

void ScrollView(HWND hwnd, UINT message, int16_t nPos, WORD wCode)
{
    (void)hwnd;
    (void)message;
    (void)nPos;
    (void)wCode;
}

void SetZoom(HWND hwnd, WORD id)
{
    (void)hwnd;
    (void)id;
}
