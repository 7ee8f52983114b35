// win16.h — the Windows 3.1 API that Pictavo is written against.
//
// Our own header, written from the documented behaviour of the platform. Widths follow the 16-bit
// platform: WORD, UINT, WPARAM and BOOL are 16 bits, LONG and DWORD 32 bits. LPARAM and LRESULT are
// pointer-sized because the program passes pointers through them on a 64-bit host; LOWORD, HIWORD
// and MAKELONG work on their low 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Calling-convention and pointer-size words: they carry no meaning on a flat 64-bit host.
#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define EXPORT
#ifndef NULL
#define NULL nullptr
#endif

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint16_t UINT;
typedef int16_t BOOL;
typedef uint16_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef DWORD COLORREF;
typedef char FAR* LPSTR;
typedef const char FAR* LPCSTR;
typedef void FAR* LPVOID;
typedef BYTE FAR* LPBYTE;
typedef WORD FAR* LPWORD;
typedef int FAR* LPINT;
typedef int16_t SHORT;

#define TRUE 1
#define FALSE 0

#define LOWORD(l) ((WORD)((DWORD)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w) & 0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define MAKELONG(lo, hi) ((LONG)(((DWORD)(WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)MAKELONG(lo, hi))
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

// ---------------------------------------------------------------------------------------------
// Handles: 16-bit values of distinct types, so that a window cannot be passed where a bitmap is
// expected. 0 (or NULL) is the null handle of every type; (HWND)wParam and (WPARAM)hwnd convert
// explicitly, as the platform's code does.
template <class Tag>
struct Win16Handle {
    WORD value = 0;
    constexpr Win16Handle() = default;
    constexpr Win16Handle(std::nullptr_t) {}
    constexpr explicit Win16Handle(WORD v) : value(v) {}
    constexpr explicit Win16Handle(int v) : value(static_cast<WORD>(v)) {}
    constexpr explicit Win16Handle(intptr_t v) : value(static_cast<WORD>(v)) {}
    constexpr explicit operator bool() const { return value != 0; }
    constexpr bool operator!() const { return value == 0; }
    constexpr explicit operator WORD() const { return value; }
    constexpr explicit operator intptr_t() const { return value; }
    constexpr bool operator==(const Win16Handle&) const = default;
};

struct HGDIOBJ_tag;
using HGDIOBJ = Win16Handle<HGDIOBJ_tag>;

// GDI object handles convert implicitly to HGDIOBJ (SelectObject, DeleteObject) and back only
// explicitly ((HBITMAP)SelectObject(...)).
template <class Tag>
struct Win16GdiHandle : Win16Handle<Tag> {
    using Win16Handle<Tag>::Win16Handle;
    constexpr Win16GdiHandle() = default;
    constexpr explicit Win16GdiHandle(HGDIOBJ h) : Win16Handle<Tag>(h.value) {}
    constexpr operator HGDIOBJ() const { return HGDIOBJ(this->value); }
    constexpr bool operator==(const Win16GdiHandle&) const = default;
};

using HWND = Win16Handle<struct HWND_tag>;
using HINSTANCE = Win16Handle<struct HINSTANCE_tag>;
using HMENU = Win16Handle<struct HMENU_tag>;
using HACCEL = Win16Handle<struct HACCEL_tag>;
using HICON = Win16Handle<struct HICON_tag>;
using HCURSOR = Win16Handle<struct HCURSOR_tag>;
using HDC = Win16Handle<struct HDC_tag>;
using HGLOBAL = Win16Handle<struct HGLOBAL_tag>;
using HRSRC = Win16Handle<struct HRSRC_tag>;
using HTASK = Win16Handle<struct HTASK_tag>;
using HBITMAP = Win16GdiHandle<struct HBITMAP_tag>;
using HBRUSH = Win16GdiHandle<struct HBRUSH_tag>;
using HPEN = Win16GdiHandle<struct HPEN_tag>;
using HFONT = Win16GdiHandle<struct HFONT_tag>;
using HPALETTE = Win16GdiHandle<struct HPALETTE_tag>;
using HRGN = Win16GdiHandle<struct HRGN_tag>;
typedef HGLOBAL HANDLE;
typedef HINSTANCE HMODULE;

// The program's own window procedure is called WNDPROC, so the pointer type has another name.
typedef LRESULT(CALLBACK* WNDPROCFN)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT, DWORD);
// A procedure of any kind; the form the compiler accepts for casts both ways.
typedef void(FAR PASCAL* FARPROC)(void);

// ---------------------------------------------------------------------------------------------
// Geometry

struct RECT {
    int16_t left, top, right, bottom;
};
struct POINT {
    int16_t x, y;
};
typedef RECT FAR* LPRECT;
typedef const RECT FAR* LPCRECT;
typedef POINT FAR* LPPOINT;

void SetRect(LPRECT, int left, int top, int right, int bottom);
void SetRectEmpty(LPRECT);
BOOL IsRectEmpty(LPCRECT);
BOOL PtInRect(LPCRECT, POINT);
void OffsetRect(LPRECT, int dx, int dy);
void InflateRect(LPRECT, int dx, int dy);
BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b);
BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b);
BOOL EqualRect(LPCRECT, LPCRECT);
void CopyRect(LPRECT dst, LPCRECT src);

// ---------------------------------------------------------------------------------------------
// KERNEL: strings, instances, memory, resources

LPSTR lstrcpy(LPSTR dst, LPCSTR src);
LPSTR lstrcat(LPSTR dst, LPCSTR src);
int lstrlen(LPCSTR);
int lstrcmp(LPCSTR, LPCSTR);
int lstrcmpi(LPCSTR, LPCSTR);
// The platform's formatter: %d %u %i %x %X %lx %ld %lu %s %c %%, widths, '-' and '0' flags.
// The output is limited to 1024 characters, as on the platform.
int wsprintf(LPSTR buffer, LPCSTR format, ...);

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE);
void FreeProcInstance(FARPROC proc);

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
LPVOID GlobalLock(HGLOBAL);
BOOL GlobalUnlock(HGLOBAL);
HGLOBAL GlobalFree(HGLOBAL);
DWORD GlobalSize(HGLOBAL);

// ---------------------------------------------------------------------------------------------
// Window messages

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLOR 0x0019
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_RENDERFORMAT 0x0305
#define WM_RENDERALLFORMATS 0x0306
#define WM_DESTROYCLIPBOARD 0x0307
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311
#define WM_USER 0x0400

// WM_SIZE wParam
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
// WM_ACTIVATE wParam
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_SYSCOMMAND
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_CLOSE 0xF060
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130

// WM_NCHITTEST results
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18

// Mouse-message wParam flags
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// ---------------------------------------------------------------------------------------------
// Window classes and windows

struct WNDCLASS {
    UINT style;
    WNDPROCFN lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
typedef WNDCLASS FAR* LPWNDCLASS;

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int16_t cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCT FAR* LPCREATESTRUCT;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG FAR* LPMSG;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};
typedef PAINTSTRUCT FAR* LPPAINTSTRUCT;

// Class styles
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

// Window styles
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L

#define CW_USEDEFAULT ((int16_t)0x8000)

// ShowWindow commands
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// SetWindowPos
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_DRAWFRAME 0x0020
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)

// GetWindowLong / GetWindowWord
#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

// GetWindow
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

typedef WORD ATOM;
ATOM RegisterClass(const WNDCLASS FAR*);
BOOL UnregisterClass(LPCSTR className, HINSTANCE);
BOOL GetClassInfo(HINSTANCE, LPCSTR className, LPWNDCLASS);
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE, LPVOID param);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE, LPVOID param);
BOOL DestroyWindow(HWND);
BOOL IsWindow(HWND);
BOOL IsWindowVisible(HWND);
BOOL IsWindowEnabled(HWND);
BOOL IsChild(HWND parent, HWND);
BOOL IsIconic(HWND);
BOOL IsZoomed(HWND);
BOOL ShowWindow(HWND, int cmdShow);
BOOL EnableWindow(HWND, BOOL enable);
BOOL MoveWindow(HWND, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
void BringWindowToTop(HWND);
HWND GetParent(HWND);
HWND SetParent(HWND, HWND newParent);
HWND GetWindow(HWND, UINT cmd);
HWND GetDesktopWindow();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND);
HWND GetFocus();
HWND SetFocus(HWND);
HWND GetCapture();
HWND SetCapture(HWND);
void ReleaseCapture();
HWND WindowFromPoint(POINT);
HWND ChildWindowFromPoint(HWND parent, POINT);
void GetWindowRect(HWND, LPRECT);
void GetClientRect(HWND, LPRECT);
void ClientToScreen(HWND, LPPOINT);
void ScreenToClient(HWND, LPPOINT);
void SetWindowText(HWND, LPCSTR);
int GetWindowText(HWND, LPSTR, int maxCount);
int GetWindowTextLength(HWND);
int GetClassName(HWND, LPSTR, int maxCount);
LONG GetWindowLong(HWND, int index);
LONG SetWindowLong(HWND, int index, LONG value);
WORD GetWindowWord(HWND, int index);
WORD SetWindowWord(HWND, int index, WORD value);
HMENU GetMenu(HWND);
BOOL SetMenu(HWND, HMENU);
void DrawMenuBar(HWND);
HMENU GetSystemMenu(HWND, BOOL revert);

// ---------------------------------------------------------------------------------------------
// Messages and the queue

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

BOOL GetMessage(LPMSG, HWND, UINT filterMin, UINT filterMax);
BOOL PeekMessage(LPMSG, HWND, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL PostMessage(HWND, UINT, WPARAM, LPARAM);
LRESULT SendMessage(HWND, UINT, WPARAM, LPARAM);
void PostQuitMessage(int exitCode);
void WaitMessage();
BOOL TranslateMessage(const MSG FAR*);
LONG DispatchMessage(const MSG FAR*);
LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CallWindowProc(WNDPROCFN, HWND, UINT, WPARAM, LPARAM);
DWORD GetMessagePos();
LONG GetMessageTime();
BOOL InSendMessage();
DWORD GetTickCount();

// Timers
UINT SetTimer(HWND, UINT idEvent, UINT elapseMs, TIMERPROC);
BOOL KillTimer(HWND, UINT idEvent);

// ---------------------------------------------------------------------------------------------
// Keyboard and mouse

#include "virtual_keys.h"  // VK_ codes, shared with the display drivers

// Key-message lParam bit 29: the Alt key was down (WM_SYSKEYDOWN, WM_SYSCHAR).
#define KF_ALTDOWN_LPARAM 0x20000000L

SHORT GetKeyState(int virtKey);
SHORT GetAsyncKeyState(int virtKey);
void GetCursorPos(LPPOINT);
void SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
void MessageBeep(UINT type);

// ---------------------------------------------------------------------------------------------
// Scroll bars

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

// A range whose maximum is not above its minimum hides the bar. Showing or hiding a bar changes
// the client area and sends WM_SIZE at once, inside the call.
void SetScrollRange(HWND, int bar, int minPos, int maxPos, BOOL redraw);
int SetScrollPos(HWND, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND, int bar);
void GetScrollRange(HWND, int bar, LPINT minPos, LPINT maxPos);
void ShowScrollBar(HWND, int bar, BOOL show);
// Moves the client area's pixels by dx, dy and adds exactly the uncovered strip to the update
// region (the parts of rectangles are not needed by the program: scroll and clip must be null).
void ScrollWindow(HWND, int dx, int dy, LPCRECT scroll, LPCRECT clip);

// ---------------------------------------------------------------------------------------------
// Painting

HDC BeginPaint(HWND, LPPAINTSTRUCT);
void EndPaint(HWND, const PAINTSTRUCT FAR*);
void InvalidateRect(HWND, LPCRECT, BOOL erase);
void ValidateRect(HWND, LPCRECT);
void UpdateWindow(HWND);
BOOL GetUpdateRect(HWND, LPRECT, BOOL erase);
HDC GetDC(HWND);
HDC GetWindowDC(HWND);
int ReleaseDC(HWND, HDC);

// ---------------------------------------------------------------------------------------------
// Menus

#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_HILITE 0x0080
#define MF_UNHILITE 0x0000
#define MF_HELP 0x4000
#define MF_SYSMENU 0x2000
#define MF_MOUSESELECT 0x8000
#define MF_END 0x0080

HMENU LoadMenu(HINSTANCE, LPCSTR name);
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU);
BOOL AppendMenu(HMENU, UINT flags, UINT idNewItem, LPCSTR text);
HMENU GetSubMenu(HMENU, int pos);
int GetMenuItemCount(HMENU);
UINT GetMenuItemID(HMENU, int pos);
UINT GetMenuState(HMENU, UINT id, UINT flags);
int GetMenuString(HMENU, UINT id, LPSTR, int maxCount, UINT flags);
BOOL EnableMenuItem(HMENU, UINT id, UINT enable);
BOOL CheckMenuItem(HMENU, UINT id, UINT check);

// Accelerators
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
HACCEL LoadAccelerators(HINSTANCE, LPCSTR name);
int TranslateAccelerator(HWND, HACCEL, LPMSG);

// ---------------------------------------------------------------------------------------------
// Resources

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name);
HICON LoadIcon(HINSTANCE, LPCSTR name);
HCURSOR LoadCursor(HINSTANCE, LPCSTR name);
int LoadString(HINSTANCE, UINT id, LPSTR buffer, int bufferMax);
BOOL DrawIcon(HDC, int x, int y, HICON);

// ---------------------------------------------------------------------------------------------
// Message boxes

#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_TYPEMASK 0x000F
#define MB_ICONMASK 0x00F0
#define MB_DEFMASK 0x0F00

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---------------------------------------------------------------------------------------------
// Dialogs and controls

// Dialog styles
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L

// Static control styles
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_BLACKRECT 0x00000004L
#define SS_GRAYRECT 0x00000005L
#define SS_WHITERECT 0x00000006L
#define SS_BLACKFRAME 0x00000007L
#define SS_GRAYFRAME 0x00000008L
#define SS_WHITEFRAME 0x00000009L
#define SS_SIMPLE 0x0000000BL
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_NOPREFIX 0x00000080L

// Button styles, messages and notifications
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_USERBUTTON 0x00000008L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_OWNERDRAW 0x0000000BL
#define BS_LEFTTEXT 0x00000020L
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define BN_CLICKED 0
#define BST_UNCHECKED 0
#define BST_CHECKED 1

// Edit control styles, messages and notifications
#define ES_LEFT 0x00000000L
#define ES_CENTER 0x00000001L
#define ES_RIGHT 0x00000002L
#define ES_MULTILINE 0x00000004L
#define ES_UPPERCASE 0x00000008L
#define ES_LOWERCASE 0x00000010L
#define ES_PASSWORD 0x00000020L
#define ES_AUTOVSCROLL 0x00000040L
#define ES_AUTOHSCROLL 0x00000080L
#define ES_NOHIDESEL 0x00000100L
#define ES_OEMCONVERT 0x00000400L
#define ES_READONLY 0x00000800L
#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_LIMITTEXT (WM_USER + 21)
#define EM_REPLACESEL (WM_USER + 18)
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400

// List box styles, messages, results and notifications
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_MULTICOLUMN 0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)
#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)
#define LB_DIR (WM_USER + 14)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_FINDSTRING (WM_USER + 16)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_GETITEMRECT (WM_USER + 25)
#define LB_GETITEMDATA (WM_USER + 26)
#define LB_SETITEMDATA (WM_USER + 27)
#define LB_SETITEMHEIGHT (WM_USER + 33)
#define LB_GETITEMHEIGHT (WM_USER + 34)
#define LB_FINDSTRINGEXACT (WM_USER + 35)
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// Combo box styles, messages, results and notifications. Only CBS_DROPDOWNLIST combo boxes are
// made: a CBS_SIMPLE or CBS_DROPDOWN one behaves as a drop-down list.
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_OEMCONVERT 0x0080L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
#define CBS_DISABLENOSCROLL 0x0800L
#define CB_ADDSTRING (WM_USER + 3)
#define CB_DELETESTRING (WM_USER + 4)
#define CB_GETCOUNT (WM_USER + 6)
#define CB_GETCURSEL (WM_USER + 7)
#define CB_GETLBTEXT (WM_USER + 8)
#define CB_GETLBTEXTLEN (WM_USER + 9)
#define CB_INSERTSTRING (WM_USER + 10)
#define CB_RESETCONTENT (WM_USER + 11)
#define CB_FINDSTRING (WM_USER + 12)
#define CB_SELECTSTRING (WM_USER + 13)
#define CB_SETCURSEL (WM_USER + 14)
#define CB_SHOWDROPDOWN (WM_USER + 15)
#define CB_GETITEMDATA (WM_USER + 16)
#define CB_SETITEMDATA (WM_USER + 17)
#define CB_GETDROPPEDCONTROLRECT (WM_USER + 18)
#define CB_SETITEMHEIGHT (WM_USER + 19)
#define CB_GETITEMHEIGHT (WM_USER + 20)
#define CB_GETDROPPEDSTATE (WM_USER + 23)
#define CB_FINDSTRINGEXACT (WM_USER + 24)
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8

// Owner-drawn controls: the owner (the control's parent) is asked for the items' height once,
// with WM_MEASUREITEM, and draws each item on WM_DRAWITEM in the DC and rectangle it is given.
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;          // (UINT)-1 for an empty list box or combo box face
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    DWORD itemData;
};
typedef DRAWITEMSTRUCT FAR* LPDRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;          // (UINT)-1 asks for a combo box's face
    UINT itemWidth;
    UINT itemHeight;
    DWORD itemData;
};
typedef MEASUREITEMSTRUCT FAR* LPMEASUREITEMSTRUCT;

// WM_GETDLGCODE results
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// WM_CTLCOLOR types
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)

int DialogBox(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialog(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
void EndDialog(HWND, int result);
BOOL IsDialogMessage(HWND, LPMSG);
LRESULT DefDlgProc(HWND, UINT, WPARAM, LPARAM);
HWND GetDlgItem(HWND, int id);
int GetDlgCtrlID(HWND);
UINT GetDlgItemInt(HWND, int id, BOOL FAR* translated, BOOL isSigned);
void SetDlgItemInt(HWND, int id, UINT value, BOOL isSigned);
int GetDlgItemText(HWND, int id, LPSTR, int maxCount);
void SetDlgItemText(HWND, int id, LPCSTR);
void CheckRadioButton(HWND, int firstId, int lastId, int checkId);
void CheckDlgButton(HWND, int id, UINT check);
UINT IsDlgButtonChecked(HWND, int id);
LRESULT SendDlgItemMessage(HWND, int id, UINT, WPARAM, LPARAM);
void MapDialogRect(HWND, LPRECT);
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous);
HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous);
DWORD GetDialogBaseUnits();

// ---------------------------------------------------------------------------------------------
// System metrics

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
int GetSystemMetrics(int index);

// ---------------------------------------------------------------------------------------------
// GDI

struct BITMAP {
    int16_t bmType;
    int16_t bmWidth;
    int16_t bmHeight;
    int16_t bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void FAR* bmBits;
};
typedef BITMAP FAR* LPBITMAP;

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    int16_t lbHatch;
};

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};
typedef LOGPALETTE FAR* LPLOGPALETTE;
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
typedef BITMAPINFOHEADER FAR* LPBITMAPINFOHEADER;
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
typedef BITMAPINFO FAR* LPBITMAPINFO;
#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

struct TEXTMETRIC {
    int16_t tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading;
    int16_t tmAveCharWidth, tmMaxCharWidth, tmWeight;
    BYTE tmItalic, tmUnderlined, tmStruckOut, tmFirstChar, tmLastChar, tmDefaultChar, tmBreakChar;
    BYTE tmPitchAndFamily, tmCharSet;
    int16_t tmOverhang, tmDigitizedAspectX, tmDigitizedAspectY;
};
typedef TEXTMETRIC FAR* LPTEXTMETRIC;

// Raster operations
#define SRCCOPY 0x00CC0020L
#define SRCPAINT 0x00EE0086L
#define SRCAND 0x008800C6L
#define SRCINVERT 0x00660046L
#define SRCERASE 0x00440328L
#define NOTSRCCOPY 0x00330008L
#define NOTSRCERASE 0x001100A6L
#define MERGECOPY 0x00C000CAL
#define MERGEPAINT 0x00BB0226L
#define PATCOPY 0x00F00021L
#define PATPAINT 0x00FB0A09L
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L

// Binary raster operations (SetROP2)
#define R2_BLACK 1
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_COPYPEN 13
#define R2_WHITE 16

// Stock objects
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16

// Brush and pen styles
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define PS_SOLID 0
#define PS_NULL 5

// Background modes
#define TRANSPARENT 1
#define OPAQUE 2

// ExtTextOut options
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// DrawText formats
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

// GetObject types (BITMAP.bmType is 0 for every bitmap)
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7

// GetDeviceCaps
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define RC_BITBLT 0x0001
#define RC_PALETTE 0x0100
#define RC_DI_BITMAP 0x0080
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void FAR* initData);
HDC CreateCompatibleDC(HDC);
// Beyond the platform: makes a screen DC read the screen with the mouse cursor drawn in, as the
// user sees it (the cursor is not part of the screen's pixels otherwise).
BOOL SetScreenDCCursor(HDC screenDC, BOOL withCursor);
// Beyond the platform: why the last read of the screen failed (a blit from a screen DC that
// returned FALSE), copied into buffer as a terminated string; the length, 0 when it worked.
int GetScreenReadFailure(LPSTR buffer, int size);
BOOL DeleteDC(HDC);
int SaveDC(HDC);
BOOL RestoreDC(HDC, int saved);
int GetDeviceCaps(HDC, int index);

HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC, HGDIOBJ);
BOOL DeleteObject(HGDIOBJ);
int GetObject(HGDIOBJ, int bufferSize, void FAR* buffer);

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void FAR* bits);
HBITMAP CreateBitmapIndirect(const BITMAP FAR*);
HBITMAP CreateCompatibleBitmap(HDC, int width, int height);
LONG GetBitmapBits(HBITMAP, LONG count, void FAR* bits);
LONG SetBitmapBits(HBITMAP, DWORD count, const void FAR* bits);
int GetDIBits(HDC, HBITMAP, UINT startScan, UINT numScans, void FAR* bits, LPBITMAPINFO, UINT usage);
int SetDIBits(HDC, HBITMAP, UINT startScan, UINT numScans, const void FAR* bits,
              const BITMAPINFO FAR*, UINT usage);
int StretchDIBits(HDC, int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc, int wSrc,
                  int hSrc, const void FAR* bits, const BITMAPINFO FAR*, UINT usage, DWORD rop);

HBRUSH CreateSolidBrush(COLORREF);
HBRUSH CreateBrushIndirect(const LOGBRUSH FAR*);
HPEN CreatePen(int style, int width, COLORREF);

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL PatBlt(HDC, int x, int y, int width, int height, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int wSrc, int hSrc, DWORD rop);
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
int SetStretchBltMode(HDC, int mode);
int FillRect(HDC, LPCRECT, HBRUSH);
int FrameRect(HDC, LPCRECT, HBRUSH);
void InvertRect(HDC, LPCRECT);
BOOL Rectangle(HDC, int left, int top, int right, int bottom);
DWORD MoveTo(HDC, int x, int y);
BOOL LineTo(HDC, int x, int y);
COLORREF SetPixel(HDC, int x, int y, COLORREF);
COLORREF GetPixel(HDC, int x, int y);
int SetROP2(HDC, int mode);

COLORREF SetTextColor(HDC, COLORREF);
COLORREF GetTextColor(HDC);
COLORREF SetBkColor(HDC, COLORREF);
COLORREF GetBkColor(HDC);
int SetBkMode(HDC, int mode);
BOOL TextOut(HDC, int x, int y, LPCSTR, int count);
BOOL ExtTextOut(HDC, int x, int y, UINT options, LPCRECT, LPCSTR, UINT count, LPINT dx);
DWORD GetTextExtent(HDC, LPCSTR, int count);
BOOL GetTextMetrics(HDC, LPTEXTMETRIC);
int DrawText(HDC, LPCSTR, int count, LPRECT, UINT format);

HPALETTE CreatePalette(const LOGPALETTE FAR*);
HPALETTE SelectPalette(HDC, HPALETTE, BOOL forceBackground);
UINT RealizePalette(HDC);
int UpdateColors(HDC);
UINT GetPaletteEntries(HPALETTE, UINT start, UINT count, PALETTEENTRY FAR*);
UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, PALETTEENTRY FAR*);
UINT GetNearestPaletteIndex(HPALETTE, COLORREF);

// ---------------------------------------------------------------------------------------------
// Printing. CreateDC("PRINTER", device, port, NULL) makes a DC for a CUPS destination: device is
// the queue ("name" or "name/instance"), NULL or "" for the default destination as CUPS resolves
// it (LPDEST, PRINTER, lpoptions, the server's default); port is not used. It returns 0 when there
// is no such destination or the print system does not answer (GetPrintError says which).
// The DC works at 300 dots per inch; its device (0,0) is the top-left corner of the printable
// area. Pictures placed with StretchDIBits go onto the page at full resolution; EndDoc makes
// the document a PDF and submits it as one job named after DOCINFO's lpszDocName.

struct DOCINFO {
    int16_t cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;  // not used: the job goes to the DC's destination
};
typedef DOCINFO FAR* LPDOCINFO;

#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

int StartDoc(HDC, const DOCINFO FAR*);  // > 0 on success
int StartPage(HDC);                     // > 0 on success
int EndPage(HDC);                       // > 0 on success
int EndDoc(HDC);                        // > 0 once the print system holds the job
int AbortDoc(HDC);                      // drops the document; nothing is printed

// Beyond the platform: why the last printer call on this thread's system failed (CreateDC of a
// printer, StartDoc, StartPage, EndPage, EndDoc), PRERR_NONE after one that succeeded.
#define PRERR_NONE 0
#define PRERR_NOSERVER 1   // the print system (CUPS) does not answer
#define PRERR_NODEST 2     // no such printer, or no default printer
#define PRERR_REFUSED 3    // the print system turned the job down
#define PRERR_NOMEMORY 4
#define PRERR_BADSTATE 5   // a document or page call out of order
int GetPrintError(void);

// ---------------------------------------------------------------------------------------------
// Hooks. A system-wide WH_MOUSE hook (task 0) sees the right button's presses, the moves while it
// is held and its release anywhere on the screen; a hook procedure that returns non-zero keeps
// the event from the window it was meant for.

#define WH_MOUSE 7
#define HC_ACTION 0
using HHOOK = Win16Handle<struct HHOOK_tag>;
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);
struct MOUSEHOOKSTRUCT {
    POINT pt;
    HWND hwnd;
    UINT wHitTestCode;
    DWORD dwExtraInfo;
};
typedef MOUSEHOOKSTRUCT FAR* LPMOUSEHOOKSTRUCT;
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, HTASK task);
BOOL UnhookWindowsHookEx(HHOOK);
LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------------------------
// Clipboard

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Takes ownership of the data: a bitmap handle for CF_BITMAP, a palette for CF_PALETTE, a global
// memory block for the other formats.
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE SetClipboardData(UINT format, HBITMAP bitmap);  // CF_BITMAP: the handle types differ here
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
HWND GetClipboardOwner();

// ---------------------------------------------------------------------------------------------
// Help

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
BOOL WinHelp(HWND, LPCSTR helpFile, UINT command, DWORD data);

// ---------------------------------------------------------------------------------------------
// The program's entry point, called by the start-up code with the four standard arguments.
int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow);
