/* pictavo.h: the procedures of the program, by subsystem. */
#ifndef PICTAVO_PICTAVO_H
#define PICTAVO_PICTAVO_H

#include "win16.h"
#include "commdlg.h"

/* app: start-up, main window, commands, dialogs */
LRESULT FAR PASCAL WNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
/* Takes the wParam of WM_COMMAND as id; ids without a case are ignored. */
void DoCommand(HWND hwnd, WORD id);
/* The dialog procedures are called by Windows, so they keep the FAR PASCAL convention; DoCommand
   starts these four through MakeProcInstance. */
BOOL FAR PASCAL ABOUTDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL FAR PASCAL FIXDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL FAR PASCAL TIMERDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL FAR PASCAL INFODLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);

/* capture */
void StartCapture(HWND hwnd);
/* Called for every WM_TIMER of the main window, without the timer's id. */
void CaptureTimerTick(HWND hwnd);
/* The coordinates are signed, so points left of or above the origin keep their sign. */
void HookMouseEvent(WORD wEvent, int16_t x, int16_t y);
void RemoveSelectionOutline(void);

/* view */
void PaintView(HWND hwnd);
void SizeView(HWND hwnd);
/* message tells WM_HSCROLL from WM_VSCROLL; nPos and wCode come from lParam's low word and from
   wParam. */
void ScrollView(HWND hwnd, UINT message, int16_t nPos, WORD wCode);
/* id is one of the four IDM_ZOOM commands. */
void SetZoom(HWND hwnd, WORD id);
void ShowFullScreen(HWND hwnd);
LRESULT FAR PASCAL FULLVIEWWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

/* output */
void SaveCapture(void);
void CopyCapture(HWND hwnd);
void PrintCapture(void);
BOOL FAR PASCAL PRINTDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL FAR PASCAL SAVINGDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL FAR PASCAL FILESAVEHOOKPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);

/* output: PNG pictures, the Save dialog's second file type (save_png.cpp) */
#define SAVE_FILTER_PNG 2
BOOL IsPngSave(LPCSTR lpszPath, DWORD nFilterIndex);
void ChooseSaveType(HWND hdlg, LPOPENFILENAME lpofn);

#endif /* PICTAVO_PICTAVO_H */
