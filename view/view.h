/* view.h: the image view's own procedures. */
#ifndef PICTAVO_VIEW_H
#define PICTAVO_VIEW_H

#include "win16.h"

void SetViewScrollRanges(HWND hwnd, int16_t zw, int16_t zh);
void GetFullClientRect(HWND hwnd, RECT FAR* lprc);
void DrawSplash(HWND hwnd, HDC hdc);

#endif /* PICTAVO_VIEW_H */
