// SPDX-License-Identifier: MIT
// The window's name and icon for the desktop, on X11 (and so on Xwayland):
// docks, task switchers and Wayland shells tie the window to the program's
// desktop entry by its class, and show its icon.
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "icon_pixels.h"
#include "kopelin.h"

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
    XFlush(dpy);
}
