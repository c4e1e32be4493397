// SPDX-License-Identifier: MIT
// The window's name and icon for the desktop, on X11 (and so on Xwayland):
// docks, task switchers and Wayland shells tie the window to the program's
// desktop entry by its class, and show its icon.
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <ctime>

#include "icon_pixels.h"
#include "kopelin.h"

// The state a window manager gave the window (NormalState, IconicState), or
// WithdrawnState where none manages it.
static long managedState(Display* dpy, Window window) {
    Atom wmState = XInternAtom(dpy, "WM_STATE", False), type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
    if (XGetWindowProperty(dpy, window, wmState, 0, 1, False, wmState, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        state = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return state;
}

// Waits, a second at most, until no window manager manages the window.
static void awaitWithdrawal(Display* dpy, Window window) {
    const timespec pause = {0, 5 * 1000 * 1000};
    for (int i = 0; i < 200 && managedState(dpy, window) != WithdrawnState; i++) nanosleep(&pause, nullptr);
}

// Window managers and shells read a window's class and icon when it is
// mapped, but glutCreateWindow maps the window before the program can name
// it. So the named window is withdrawn and mapped again, the way ICCCM
// describes, in the state the window manager had given it; all before the
// first frame.
static void mapAgain(Display* dpy, Window window) {
    long state = managedState(dpy, window);
    XWithdrawWindow(dpy, window, DefaultScreen(dpy));
    XSync(dpy, False);
    if (state != WithdrawnState) {
        awaitWithdrawal(dpy, window);
        if (XWMHints* hints = XGetWMHints(dpy, window)) {
            hints->flags |= StateHint;
            hints->initial_state = static_cast<int>(state);
            XSetWMHints(dpy, window, hints);
            XFree(hints);
        }
    }
    XMapWindow(dpy, window);
}

void identifyWindow() {
    // Right after glutCreateWindow the new window's context is current.
    Display* dpy = glXGetCurrentDisplay();
    Window window = glXGetCurrentDrawable();
    if (!dpy || !window) return;
    char instance[] = "kopelin", windowClass[] = "Kopelin";
    XClassHint hint = {instance, windowClass};
    XSetClassHint(dpy, window, &hint);
    XChangeProperty(dpy, window, XInternAtom(dpy, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(iconPixels),
                    static_cast<int>(sizeof iconPixels / sizeof iconPixels[0]));
    mapAgain(dpy, window);
    XFlush(dpy);
}
