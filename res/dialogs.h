/* dialogs.h: command identifiers of the menu and the accelerators, and the identifiers of the
   dialog controls that the code addresses. Shared by pictavo.rc and the program. */
#ifndef PICTAVO_DIALOGS_H
#define PICTAVO_DIALOGS_H

/* File menu */
#define IDM_SAVE            110
#define IDM_COPY            115
#define IDM_PRINT           120
#define IDM_EXIT            130

/* Help menu */
#define IDM_ABOUT           140

/* Options menu: capture modes, cursor, timer */
#define IDM_WINDOW          210
#define IDM_CLIENT          220
#define IDM_RECTANGLE       230
#define IDM_ACTIVEWINDOW    250
#define IDM_DESKTOP         260
#define IDM_CAPTURECURSOR   270
#define IDM_FIXEDRECT       271
#define IDM_ENABLETIMER     280
#define IDM_SETTIMER        285

/* View menu */
#define IDM_FULLSCREEN      310
#define IDM_BITMAPINFO      315
#define IDM_CLEARIMAGE      330
#define IDM_ZOOM50          335
#define IDM_ZOOM100         336
#define IDM_ZOOM200         337
#define IDM_ZOOM400         338

/* Menu bar */
#define IDM_CAPTURE         400
#define IDM_HELPCONTENTS    401

/* FILESAVE: the file-type panel of the Save dialog */
#define IDC_FILETYPEBTN     101
#define IDC_RGB             102
#define IDC_RLE4            103
#define IDC_RLE8            104
#define IDC_BPP1            106
#define IDC_BPP4            107
#define IDC_BPP8            108
#define IDC_BPP24           109
#define IDC_FILETYPEGROUP   110
#define IDC_BPPGROUP        111

/* SAVING */
#define IDC_SAVEFILE        104

/* PRINT */
#define IDC_BESTFIT         119
#define IDC_STRETCH         120
#define IDC_SCALE           121
#define IDC_XSCALE          122
#define IDC_XLABEL          200
#define IDC_YSCALE          201
#define IDC_YLABEL          202

/* INFO */
#define IDC_INFOWIDTH       128
#define IDC_INFOHEIGHT      129

/* SIZE and TIMER */
#define IDC_SIZEX           1000
#define IDC_SIZEY           1001
#define IDC_TIMERSECS       1000

#endif /* PICTAVO_DIALOGS_H */
