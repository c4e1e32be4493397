// SPDX-License-Identifier: MIT
// The built program as a user meets it: a process on the test X server,
// driven through XTest and watched through the server's own pixels.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "rgb.h"

class XSession {
   public:
    // Where the program's standard output goes: a file that output() reads,
    // nowhere (the descriptor closed), or a pipe whose reader has gone; or
    // a file, with standard error closed and the GL asked to write to it.
    enum class Output { File, Closed, BrokenPipe, ErrorClosed };
    // Starts the program with `args` and waits for its window's first frame,
    // then `settleMs` more. KOPELIN_LAUNCHER names a file that lists a
    // command to run it under, a word a line, and KOPELIN_PATIENCE
    // multiplies every wait for it.
    explicit XSession(const std::vector<std::string>& args = {}, Output output = Output::File, int settleMs = 50);
    ~XSession();

    bool hasWindow() const { return window_ != 0; }
    Window window() const { return window_; }
    Display* display() const { return dpy_; }
    std::string title() const;
    // What xprop prints of a property of the window.
    std::string xprop(const std::string& property) const;
    // Position of the window's drawing area on the screen, and its size.
    void geometry(int* x, int* y, int* w, int* h) const;
    // The same as X geometry writes it: "WxH+X+Y".
    std::string placement() const;

    // Pointer and keys, in window pixels.
    void moveTo(int x, int y);
    void moveTo(Window w, int x, int y);  // to a point of another window (a menu)
    void press(int button);
    void release(int button);
    void click(int button, int x, int y);
    void clickQuickly(int button, int x, int y);  // without waiting for the program
    void drag(int x0, int y0, int x1, int y1, int steps = 8);
    void type(const char* keysym);
    // A key as a person types it: to whichever window has the focus, which
    // on a server without a window manager is the one under the pointer.
    void typeWhereFocused(const char* keysym);
    void typeQuickly(const char* keysym, int times);  // without waiting for the program
    void resize(int w, int h);

    // The window's pixels as the X server holds them.
    Rgb pixel(int x, int y);
    // What the screen shows at a window position, windows on top (menus) included.
    Rgb screenPixel(int x, int y);
    // Waits until `done` holds for the window's pixels; false on time-out,
    // when it says on standard error what it waited for, if `what` names it.
    bool waitFor(const std::function<bool()>& done, int ms = 3000, const char* what = nullptr);
    void settle(int ms = 150);
    bool screenshot(const std::string& pngPath);
    // Where input sent to window point (x, y) goes: the pointer, and the top
    // window of the screen there, the program's or another's.
    std::string whatIsAt(int x, int y) const;
    // All of the window's pixels, RGB rows from the top; empty if it has none.
    std::vector<uint8_t> pixels();

    // Waits for the process to end; returns its exit status, or -1 if it
    // did not end in time (it is then killed) or ended by a signal.
    int waitExit(int ms = 3000);
    bool running() { return !reaped(); }
    // Sends the process a signal, as `kill` or the end of a desktop session does.
    void signal(int sig);
    // Everything the process wrote on standard output so far.
    std::string output() const;
    // What the process's descriptor `fd` refers to, as /proc names it.
    std::string descriptor(int fd) const;

   private:
    Display* dpy_ = nullptr;
    Window window_ = 0;
    pid_t pid_ = -1;
    int status_ = -2;
    unsigned held_ = 0;  // the buttons pressed and not yet released
    bool reaped();       // whether the process has ended; its status is then in status_
    std::string outPath_;
};

// The program's windows (titled as it titles its own) on the display.
std::vector<Window> programWindows(Display* dpy);
// A mapped program window that is not among `before`, or 0.
Window newProgramWindow(Display* dpy, const std::vector<Window>& before);

// A pixel of a window as the X server holds it.
Rgb windowPixel(Display* dpy, Window w, int x, int y);
// All of a window's pixels, RGB rows from the top, and its size; empty if it has none.
std::vector<uint8_t> windowPixels(Display* dpy, Window w, int* width, int* height);
// The viewable windows on the screen that no window manager manages: the program's menus.
std::vector<Window> unmanagedWindows(Display* dpy);
// One of those that is not among `before` (a menu just opened), or 0.
Window newMenuWindow(Display* dpy, const std::vector<Window>& before);
// Asks the window manager, as a task bar does, to act on `w`: an EWMH
// client message (_NET_ACTIVE_WINDOW, _NET_CLOSE_WINDOW, _NET_WM_STATE) with its first values.
void askWindowManager(Display* dpy, Window w, const char* message, long first, long second, long third = 0);
// The window's state as a window manager keeps it in WM_STATE: 1 normal,
// 3 iconic; 0 where none manages it.
unsigned long managedState(Display* dpy, Window w);

// The built program, from the KOPELIN_BINARY environment variable.
std::string kopelinBinary();
// The words that run it: those of the file KOPELIN_LAUNCHER names, a word a
// line (valgrind and its options, or the emulator of a cross build), then
// the program.
std::vector<std::string> programCommand();
// An environment variable's value, or "" where it is not set.
std::string env(const char* name);
// How many times longer than usual to wait for the program: KOPELIN_PATIENCE,
// for a program slowed down by valgrind or an emulator.
int patience();

// Sets an environment variable for as long as it lives, then puts back
// what was there before (or nothing).
class ScopedEnv {
   public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

   private:
    std::string name_, before_;
    bool had_;
};

// A fresh folder under /tmp, removed with all it holds when this goes.
class TempDir {
   public:
    explicit TempDir(const char* prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

   private:
    std::string path_;
};

// A connection to the test X server on which a window that vanishes under
// a request (a program that quit) is the test's to notice, not the end of
// the test program; nullptr where there is no server.
Display* openDisplay();

// A process started with `argv`, killed and reaped when this goes, whatever
// the test did meanwhile.
class Child {
   public:
    explicit Child(const std::vector<std::string>& argv);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

   private:
    pid_t pid_;
};

// An icon image: its size and its pixels as 0xAARRGGBB, rows from the top.
struct IconImage {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
};
// A window's property of 32-bit values (cardinals, WM_STATE), or nothing where it has none.
std::vector<unsigned long> cardinals(Display* dpy, Window w, const char* property);
// The images of a window's _NET_WM_ICON, in the order it lists them.
std::vector<IconImage> windowIcons(Display* dpy, Window w);
// An icon as the build made it from a PNG; empty if it cannot be read.
IconImage loadIcon(const std::string& pngPath);
// "" where two images are the same, else where they differ and how.
std::string iconDifference(const IconImage& seen, const IconImage& expected);

// The events of the root window's children, from a connection and a thread
// of their own, each handed to `onEvent` on that thread until stop(). With
// SubstructureRedirectMask it stands in for a window manager.
class RootEvents {
   public:
    RootEvents(long mask, std::function<void(Display*, const XEvent&)> onEvent);
    ~RootEvents() { stop(); }
    RootEvents(const RootEvents&) = delete;
    RootEvents& operator=(const RootEvents&) = delete;
    void stop();

   private:
    Display* dpy_ = nullptr;
    std::thread thread_;
    std::atomic<bool> done_{false};
};

// A window's class as "instance.Class", or "" where it has none.
std::string windowClass(Display* dpy, Window w);

// `word` quoted for the shell, whatever it holds: 'it'\''s' for it's.
std::string shellWord(const std::string& word);
// What a shell command prints on its standard output.
std::string commandOutput(const std::string& command);
