/* winmain.cpp: start-up and the message loop. */
#include "dialogs.h"
#include "pictavo.h"
#include "state.h"

// Registers the main window class, creates and shows the window, registers the full-screen view's
// class and then pumps messages until WM_QUIT. Only the first instance gets that far; a later one
// shows a message and ends. The window and instance handles go into app, where the other
// procedures find them.
int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow)
{
    WNDCLASS wc;
    MSG msg;

    (void)lpszCmdLine;

    lstrcpy(app.szAppName, "Pictavo");
    app.hwndModeless = 0;

    if (!hPrevInstance) {
        wc.style = 0;
        wc.lpfnWndProc = WNDPROC;
        wc.cbClsExtra = 0;
        wc.cbWndExtra = 0;
        wc.hInstance = hInstance;
        wc.hIcon = LoadIcon(hInstance, "PICTAVO");
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
        wc.lpszMenuName = "MAINMENU";
        wc.lpszClassName = app.szAppName;
        if (!RegisterClass(&wc))
            return 0;

        // Must be set before CreateWindow, because WM_CREATE arrives during that call and loads
        // the splash bitmap through app.hInst.
        app.hInst = hInstance;

        app.hwndMain = CreateWindow(app.szAppName, "Pictavo", WS_OVERLAPPEDWINDOW,
                                    CW_USEDEFAULT, CW_USEDEFAULT, 450, 345,
                                    NULL, NULL, hInstance, NULL);
        /* A window that cannot be made leaves nothing to run: end as a failed registration does. */
        if (!app.hwndMain)
            return 0;

        ShowWindow(app.hwndMain, nCmdShow);
        UpdateWindow(app.hwndMain);

        // The same structure is filled again; RegisterClass has already taken what it needs for
        // the first class.
        wc.style = 0;
        wc.lpfnWndProc = FULLVIEWWNDPROC;
        wc.cbClsExtra = 0;
        wc.cbWndExtra = 0;
        wc.hInstance = hInstance;
        wc.hIcon = NULL;
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
        wc.lpszMenuName = NULL;
        wc.lpszClassName = "ViewClass";
        if (!RegisterClass(&wc))
            return 0;
    }
    else {
        MessageBox(NULL, "Pictavo is already running.  You cannot start multiple copies of Pictavo.",
                   app.szAppName, MB_OK | MB_ICONSTOP);
        return 0;
    }

    app.hAccel = LoadAccelerators(hInstance, "KAPT");

    while (GetMessage(&msg, NULL, 0, 0)) {
        // A modeless dialog sees each message first, so keys such as Tab move within it and are
        // not dispatched twice.
        if (app.hwndModeless && IsDialogMessage(app.hwndModeless, &msg))
            continue;
        // An accelerator key turns into a WM_COMMAND for the main window and must not also be
        // translated into a character.
        if (TranslateAccelerator(app.hwndMain, app.hAccel, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }

    // The value given to PostQuitMessage, which is 0 from WM_DESTROY.
    return (int)msg.wParam;
}
