/* state.h: the application state, the one record that holds everything the program keeps. */
#ifndef PICTAVO_STATE_H
#define PICTAVO_STATE_H

#include "win16.h"

typedef struct tagPrintOptions {
    WORD wMode;      /* IDC_BESTFIT, IDC_STRETCH or IDC_SCALE at the last OK; 0 before */
    int16_t wXScale; /* horizontal factor typed in the Print dialog */
    int16_t wYScale; /* vertical factor typed in the Print dialog */
} PrintOptions;

typedef struct tagAppState {
    /* instance, windows and names */
    HINSTANCE hInst;
    HWND hwndMain;
    HACCEL hAccel;
    HWND hwndModeless;
    char szAppName[20];
    HBITMAP hbmSplash;

    /* the picture */
    HBITMAP hbmCapture;
    HPALETTE hpalCapture;
    char szCaptureTitle[100];
    WORD fShowSplash;
    WORD fHaveImage;

    /* capture settings and progress */
    WORD wCaptureMode;
    WORD fCaptureCursor;
    WORD fTimerEnabled;
    WORD wTimerSeconds;
    WORD wFixedWidth;
    WORD wFixedHeight;
    WORD fHookInstalled;
    WORD fCapturing;
    WORD idCaptureTimer;
    WORD wSecondsLeft;    /* delays over 65 seconds: ticks of one second still to wait */
    HWND hwndTarget;
    RECT rcSelect;
    POINT ptAnchor;
    HCURSOR hcurSaved;
    WORD fOutlineShown; /* 1 while the rubber band or the fixed frame is on the screen */

    /* the view */
    WORD wZoomCommand;
    float flZoom;
    WORD fInSize;

    /* printing */
    PrintOptions printOpts;
} AppState;

extern AppState app;
extern const float ZoomFactors[4];

/* Puts every field back to its value at start (the state is static storage: this is what the
   process starts with, and what an in-process test starts each run with). */
void ResetAppState(void);

/* Deletes the picture and its palette and zeroes both (each only if it is there). */
void FreePicture(void);

#define ID_CAPTURETIMER 100

#endif /* PICTAVO_STATE_H */
