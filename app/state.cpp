/* state.cpp: the application state and its initial values. */
#include "state.h"

#include "dialogs.h"

AppState app;

const float ZoomFactors[4] = {0.5f, 1.0f, 2.0f, 4.0f};

void ResetAppState(void)
{
    app = AppState{};
    app.fShowSplash = 1;
    app.wCaptureMode = IDM_WINDOW;
    app.wTimerSeconds = 2;
    app.wFixedWidth = 32;
    app.wFixedHeight = 32;
    app.wZoomCommand = IDM_ZOOM100;
    app.flZoom = 1.0f;
}

void FreePicture(void)
{
    if (app.hbmCapture) {
        DeleteObject(app.hbmCapture);
        app.hbmCapture = 0;
    }
    if (app.hpalCapture) {
        DeleteObject(app.hpalCapture);
        app.hpalCapture = 0;
    }
}

/* Static storage starts with the initial values. */
[[maybe_unused]] static const int s_fStateReady = (ResetAppState(), 1);
