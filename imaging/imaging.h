/* imaging.h: the operations of the KAPT imaging library that Pictavo imports, and the message
   by which its mouse hook reports the mouse. */
#ifndef PICTAVO_IMAGING_H
#define PICTAVO_IMAGING_H

#include "win16.h"

/* Posted by the mouse hook to the window given to SetMouseHook: wParam 516 button down, 512
   move, 517 button up; lParam the screen position, x in the low word, y in the high word. */
#define WM_HOOKMOUSE (WM_USER + 100)

/* A packed device-independent bitmap in global memory, released with FreeDib. */
typedef HGLOBAL HDIB;

HBITMAP FAR PASCAL GrabScreenRect(RECT FAR* lprc, BOOL fCursor);                     /* @5 */
HBITMAP FAR PASCAL GrabWindow(HWND hwnd, WORD wArea, BOOL fCursor);                  /* @7 */
HPALETTE FAR PASCAL GrabSystemPalette(void);                                         /* @17 */
/* After a grab that gave no picture: TRUE when the screen could not be read, with the reason
   in lpszText (e.g. a desktop that refuses screenshots); FALSE when the screen was readable. */
BOOL FAR PASCAL GetGrabFailure(LPSTR lpszText, int cbText);
void FAR PASCAL DrawBitmapRect(HDC hdc, RECT FAR* lprcDest, HBITMAP hbm, RECT FAR* lprcSrc,
                               HPALETTE hpal);                                        /* @19 */
HDIB FAR PASCAL MakeDib(HBITMAP hbm, HPALETTE hpal);                                 /* @2 */
HDIB FAR PASCAL MakeDibFormat(HBITMAP hbm, WORD wBits, DWORD dwCompression, HPALETTE hpal); /* @3 */
WORD FAR PASCAL SaveDIB(HDIB hdib, LPSTR lpszPath);                                  /* @26 */
/* The same picture as a PNG file, without loss (uncompressed DIBs of 1, 4, 8 or 24 bits);
   0 = done, else the codes of SaveDIB. */
WORD FAR PASCAL SavePNG(HDIB hdib, LPSTR lpszPath);
WORD FAR PASCAL PrintDibJob(HDIB hdib, WORD wMode, WORD wXScale, WORD wYScale, LPSTR lpszJob); /* @23 */
void FAR PASCAL ReportDibError(WORD wCode);                                          /* @11 */
void FAR PASCAL FreeDib(HDIB hdib);                                                  /* @10 */
void FAR PASCAL SetMouseHook(HWND hwnd, BOOL fOn);                                   /* @33 */

#endif /* PICTAVO_IMAGING_H */
