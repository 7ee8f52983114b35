/* output.cpp: saving, copying and printing the picture. */
#include "pictavo.h"
#include "state.h"

void SaveCapture(void)
{
}

void CopyCapture(HWND hwnd)
{
    (void)hwnd;
}

void PrintCapture(void)
{
}
