// SPDX-License-Identifier: MIT
// Shared state and entry points of the drawing program.
#pragma once

#include <cstdint>

// Window and panel geometry.
extern const char* const WINDOWTITLE;
constexpr int PANELWIDTH = 94;  // columns 0..93; the canvas starts at 94
extern int width;
extern int height;

// One drawing item: kind, the style copied at its press, and its points.
constexpr int MAXITEMS = 1000;
constexpr int MAXCOORDS = 1000;  // 500 points as x, y pairs
constexpr int LASTIDXMAX = MAXCOORDS - 2;

struct Item {
    std::int32_t type;  // 1 Point, 2 Line, 3 Circle, 4 Square, 5 Polygon, 6 Point Line
    std::int32_t lineWidth;
    std::int32_t color;
    bool filled;
    std::int32_t lastIdx;  // index in coords of the x of the last point
    std::int32_t stripe;
    double coords[MAXCOORDS];
};

extern Item items[MAXITEMS];
extern int itemCt;

// Drawing settings: a press copies all but smoothing into the new item.
extern int gCurrentObject;
extern int gCurrentColor;
extern int gLineWidth;
extern int gLineStripe;
extern bool gFilled;
extern bool gOutlineSmooth;

extern bool dragging;

// Application entry and frame.
void startKopelin(int* argc, char** argv);  // everything main does before the event loop
void identifyWindow();                      // the new window's name and icon for the desktop
void init();
void reshape(int w, int h);
void display();
void drawFrame();       // the frame without the buffer swap
void contextRebound();  // freeglut bound the window's context again (a menu built, opened or closed)
void initTransformation(double left, double right, double bottom, double top);

// Input.
void mouse(int button, int state, int x, int y);
void motion(int x, int y);
void keyboard(unsigned char key, int x, int y);
void handleStartDraw(double x, double y);
void handleContinueDraw(double x, double y);
void handleFinishDraw(double x, double y);
void handleMenuMouse(int x, int y);
void undoItem();  // removes the newest item, asking for a frame if there was one

// Rendering and drawing styles.
void drawItems();
void glChangeColor(int index);
void glChangeStripes(int index);
void glDisableStripes();

// Tool panel picture.
void drawMenu();
void drawString(char const* text, double x, double y, double size);

// Context menu.
void InitMenu();
void MenuHandler(int value);
bool menuShown();  // whether a menu, or one of its submenus, is open

// What the platform adds to the window (x11.cpp, windows.cpp).
void holdInputForMenu(bool shown);  // while a menu is open, its clicks and keys come to the program
void closeMenus();                  // closes the open menu, as a click outside it does
bool sizeLearntAtSwap();            // whether the GL learns a window's new size only after a swap
