/* capture.h: the procedures that capture control, the window picker and the rectangle selection
   share. */
#ifndef PICTAVO_CAPTURE_H
#define PICTAVO_CAPTURE_H

#include "win16.h"

void CaptureOrDelay(HWND hwnd);
void FinishCapture(HWND hwnd);
void CaptureByMode(HWND hwnd, WORD wMode);

HWND PickWindow(void);
BOOL IsEndAsked(void);
void InvertWindowFrame(HWND hwnd);

void TrackRubberBand(WORD wEvent, int16_t x, int16_t y);
void TrackFixedFrame(WORD wEvent, int16_t x, int16_t y);
void DrawSelectionOutline(HDC hdc, RECT FAR* lprc, BOOL fLabels);
void NormalizeRect(RECT FAR* lprc);

#endif /* PICTAVO_CAPTURE_H */
