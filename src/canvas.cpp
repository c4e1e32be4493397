// SPDX-License-Identifier: MIT
// The window and its frames, the item store, the drawing gestures and the
// drawing of the items.
#include <GL/freeglut.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "kopelin.h"

const char* const WINDOWTITLE = "OpenGL - Kopelin v1.0";
int width = 0;
int height = 0;

Item items[MAXITEMS];
int itemCt = 0;

int gCurrentObject = 2;
int gCurrentColor = 1;
int gLineWidth = 1;
int gLineStripe = 0;
bool gFilled = false;
bool gOutlineSmooth = true;

bool dragging = false;

// The record the current drag draws into, and whether the pointer has moved
// since its press. Clear and Undo may take the record out of the store while
// the drag goes on; from then on the drag must leave the store alone.
static int dragIdx = -1;
static bool dragMoved = false;
static bool dragRefused = false;  // the store was full when the drag needed another item

static Item* draggedItem() { return dragging && dragIdx == itemCt - 1 ? &items[dragIdx] : nullptr; }

// ---------------------------------------------------------------- start-up

void init() {}

// A closed standard descriptor would be taken by the next file opened, the
// X connection among them, and the diagnostic lines would be written into
// it. A reader that went away must cost the lines, not the drawing.
static void guardStandardStreams() {
#ifndef _WIN32
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
    signal(SIGPIPE, SIG_IGN);
#endif
    // A desktop's launcher hands the output to the journal, and a pager
    // reads it from a pipe: each line must go out as it is printed, and none
    // may wait in a buffer that a SIGTERM at logout would throw away.
    setvbuf(stdout, nullptr, _IONBF, 0);
}

void startKopelin(int* argc, char** argv) {
    guardStandardStreams();
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(800, 640);
    glutInitWindowPosition(10, 10);
    glutCreateWindow(WINDOWTITLE);
    identifyWindow();
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutKeyboardFunc(keyboard);
    // freeglut gives every menu a window and a GL context of its own, which
    // together cost about as much as the first frame: one pass of the event
    // loop shows the window's first frame before the menus are built.
    glutMainLoopEvent();
    InitMenu();
    init();
}

// ---------------------------------------------------------------- frame

// Mesa's software renderers (llvmpipe, softpipe) look at a window's size
// once after each buffer swap: in the first drawing, or when a context is
// bound to the window, whichever comes first. freeglut binds the window's
// context when it creates the window, when it builds the menus and while a
// menu is open or closing; a frame drawn for a new size after such a binding
// and before the next swap would go to buffers of the old size. A swap at
// the resize, which shows the last frame once more and costs no drawing,
// makes the renderer look again in the frame's own drawing.
static bool sizeTakenEarly = true;  // the window's context was bound with no swap since

void contextRebound() { sizeTakenEarly = true; }

void reshape(int w, int h) {
    height = h;
    width = w;
    glViewport(0, 0, w, h);
    printf("h: %i, w: %i", height, width);
    if (sizeTakenEarly && sizeLearntAtSwap()) {
        glutSwapBuffers();
        sizeTakenEarly = false;
    }
}

void initTransformation(double left, double right, double bottom, double top) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(left, right, bottom, top);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// A window no wider than the panel, or with no height, has no canvas.
static bool haveCanvas() { return width > PANELWIDTH && height > 0; }

void drawFrame() {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (haveCanvas()) {
        glViewport(PANELWIDTH, 0, width - PANELWIDTH, height);
        initTransformation(0, 1, 0, 1);
        drawItems();
    }
    if (height <= 0) return;  // nothing to see, and no valid projection
    glViewport(0, 0, PANELWIDTH, height);
    initTransformation(0, PANELWIDTH, 0, static_cast<double>(height));
    drawMenu();
}

void display() {
    drawFrame();
    glutSwapBuffers();
    // An open menu draws itself, and binds the window's context again, at
    // any moment.
    sizeTakenEarly = menuShown();
}

// ---------------------------------------------------------------- input

// Window pixels to canvas coordinates; false where there is no canvas.
static bool toCanvas(int x, int y, double* cx, double* cy) {
    if (!haveCanvas()) return false;
    *cx = static_cast<double>(x - PANELWIDTH) / (width - PANELWIDTH);
    *cy = static_cast<double>(height - y) / height;
    return true;
}

// While one button is held, X reports the presses of the others wherever
// they happen, outside the window too.
static bool insideWindow(int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; }

void mouse(int button, int state, int x, int y) {
    if (state == GLUT_DOWN && !insideWindow(x, y)) return;
    // Only the left and middle buttons reach the panel: wheel steps come
    // as presses of buttons 3 and 4 and must not clear the drawing.
    bool panelButton = button == GLUT_LEFT_BUTTON || button == GLUT_MIDDLE_BUTTON;
    if (x < PANELWIDTH && state == GLUT_DOWN) {
        if (panelButton) handleMenuMouse(x, height - y);
        return;
    }
    double cx = 0, cy = 0;
    bool onCanvas = toCanvas(x, y, &cx, &cy);
    if (button == GLUT_LEFT_BUTTON && state == GLUT_DOWN) {
        if (onCanvas) handleStartDraw(cx, cy);
    } else if (button == GLUT_LEFT_BUTTON && state == GLUT_UP) {
        handleFinishDraw(cx, cy);  // the release position does not matter
    } else if (button == GLUT_MIDDLE_BUTTON && state == GLUT_DOWN && dragging) {
        printf("point\n");
    }
}

void motion(int x, int y) {
    double cx, cy;
    if (dragging && toCanvas(x, y, &cx, &cy)) handleContinueDraw(cx, cy);
}

// Appends a copy of the last point, if the item has room for one.
static void appendPoint(Item* item) {
    if (item->lastIdx >= LASTIDXMAX) return;
    item->lastIdx += 2;
    item->coords[item->lastIdx] = item->coords[item->lastIdx - 2];
    item->coords[item->lastIdx + 1] = item->coords[item->lastIdx - 1];
}

// When Escape last closed a menu, in GLUT's milliseconds (which start at 0).
static int menuEscapedAt = -1000;

// Escape closes every level of the menu at once, where a desktop's menus
// close one level an Escape: a second Escape soon after is the same person
// still backing out of the menu, not asking to quit.
static bool stillBackingOut() { return glutGet(GLUT_ELAPSED_TIME) - menuEscapedAt < 1000; }

void keyboard(unsigned char key, int, int) {
    // With a menu open a key belongs to the menu: Escape closes it, as it
    // closes every menu of a desktop, and no key reaches the drawing.
    if (menuShown()) {
        if (key == 27) {
            closeMenus();
            menuEscapedAt = glutGet(GLUT_ELAPSED_TIME);
        }
        return;
    }
    if (key == 27 && stillBackingOut()) return;
    if (key == 27 || key == 'q') exit(0);
    if (key == 'c') {
        printf("c press\n");
        Item* item = draggedItem();
        if (item && gCurrentObject == 5) appendPoint(item);
    }
    glutPostRedisplay();
}

// ---------------------------------------------------------------- gestures

static bool storeFull() {
    if (itemCt < MAXITEMS) return false;
    printf("Can't draw more items; maximum number has been reached.\n");
    return true;
}

void handleStartDraw(double x, double y) {
    if (storeFull()) return;
    dragging = true;
    dragIdx = itemCt;
    dragMoved = false;
    dragRefused = false;
    Item& item = items[itemCt];
    item.type = gCurrentObject;
    item.filled = gFilled;
    item.color = gCurrentColor;
    item.lineWidth = gLineWidth;
    item.stripe = gLineStripe;
    item.lastIdx = 2;
    item.coords[0] = item.coords[2] = x;
    item.coords[1] = item.coords[3] = y;
    itemCt++;
}

// What a motion event does to the dragged item, by the tool in hand: the
// Point Line tool appends a point at the cursor while the item has room,
// the Circle tool measures the radii from the centre to the cursor, and
// every other tool moves the last point to the cursor.
static void applyMotion(Item* item, double x, double y) {
    if (gCurrentObject == 6) {
        if (item->lastIdx >= LASTIDXMAX) return;
        item->lastIdx += 2;
    } else if (gCurrentObject == 3) {
        x = std::fabs(item->coords[0] - x);
        y = std::fabs(item->coords[1] - y);
    }
    item->coords[item->lastIdx] = x;
    item->coords[item->lastIdx + 1] = y;
}

// A freehand line follows the pointer for as long as the button is held:
// once its item is full it goes on in a new item of the same style, which
// starts where the full one ends. A full store ends it, saying so once.
static Item* continuedLine(const Item& full) {
    if (dragRefused || storeFull()) {
        dragRefused = true;
        return nullptr;
    }
    Item& next = items[itemCt];
    next.type = full.type;
    next.filled = full.filled;
    next.color = full.color;
    next.lineWidth = full.lineWidth;
    next.stripe = full.stripe;
    next.lastIdx = 2;
    next.coords[0] = next.coords[2] = full.coords[full.lastIdx];
    next.coords[1] = next.coords[3] = full.coords[full.lastIdx + 1];
    dragIdx = itemCt++;
    return &next;
}

void handleContinueDraw(double x, double y) {
    if (!dragging) return;
    Item* item = draggedItem();
    if (item && gCurrentObject == 6 && item->lastIdx >= LASTIDXMAX) item = continuedLine(*item);
    if (item) {
        dragMoved = true;
        applyMotion(item, x, y);
    }
    glutPostRedisplay();
}

// A plain click leaves no Line, Circle, Square or Polygon: with no motion
// they would be a dot, or for a Circle an ellipse with the press position
// as its radii. A Point stays, and so does anything drawn with Point Line.
static bool clickedShape(const Item& item) {
    return !dragMoved && gCurrentObject != 6 && item.type >= 2 && item.type <= 5;
}

void handleFinishDraw(double, double) {
    if (!dragging) return;
    Item* item = draggedItem();
    if (item && clickedShape(*item)) itemCt--;
    dragging = false;
    dragIdx = -1;
    glutPostRedisplay();
}

// ---------------------------------------------------------------- rendering

static void vertex(double x, double y) { glVertex2f(static_cast<float>(x), static_cast<float>(y)); }

static void firstPoint(const Item& item) { vertex(item.coords[0], item.coords[1]); }

static void firstTwoPoints(const Item& item) {
    vertex(item.coords[0], item.coords[1]);
    vertex(item.coords[2], item.coords[3]);
}

static void ellipse(const Item& item) {
    double x0 = item.coords[0], y0 = item.coords[1], rx = item.coords[2], ry = item.coords[3];
    for (int j = 0; j < 22; j++) {
        float angle = static_cast<float>(j * 6.2831853071796 / 22);
        vertex(x0 + rx * std::cos(angle), y0 + ry * std::sin(angle));
    }
}

static void rectangle(const Item& item) {
    double x0 = item.coords[0], y0 = item.coords[1], x1 = item.coords[2], y1 = item.coords[3];
    vertex(x0, y0);
    vertex(x1, y0);
    vertex(x1, y1);
    vertex(x0, y1);
}

static void allPoints(const Item& item) {
    for (int i = 0; i <= item.lastIdx; i += 2) vertex(item.coords[i], item.coords[i + 1]);
}

static void pointPairs(const Item& item) {
    for (int i = 2; i <= item.lastIdx; i += 2) {
        vertex(item.coords[i - 2], item.coords[i - 1]);
        vertex(item.coords[i], item.coords[i + 1]);
    }
}

// How each kind is drawn: its primitive outlined and filled, and its vertices.
struct KindDrawing {
    GLenum outlined;
    GLenum filled;
    void (*vertices)(const Item&);
};

static const KindDrawing kindDrawings[] = {
    {GL_POINTS, GL_POINTS, firstPoint},         // 1 Point
    {GL_LINES, GL_LINES, firstTwoPoints},       // 2 Line
    {GL_LINE_LOOP, GL_POLYGON, ellipse},        // 3 Circle
    {GL_LINE_LOOP, GL_POLYGON, rectangle},      // 4 Square
    {GL_LINE_STRIP, GL_LINE_STRIP, allPoints},  // 5 Polygon
    {GL_LINES, GL_LINES, pointPairs},           // 6 Point Line
};

static void drawItem(const Item& item) {
    glChangeColor(item.color);
    glLineWidth(static_cast<float>(item.lineWidth));
    glPointSize(static_cast<float>(item.lineWidth));
    glChangeStripes(item.stripe);
    if (item.type < 1 || item.type > 6) return;
    const KindDrawing& kind = kindDrawings[item.type - 1];
    glBegin(item.filled ? kind.filled : kind.outlined);
    kind.vertices(item);
    glEnd();
}

void drawItems() {
    if (gOutlineSmooth) {
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
        glEnable(GL_LINE_SMOOTH);
    } else {
        glDisable(GL_LINE_SMOOTH);
    }
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int i = 0; i < itemCt; i++) drawItem(items[i]);
}

// ---------------------------------------------------------------- the store

void undoItem() {
    if (itemCt == 0) return;
    itemCt--;
    glutPostRedisplay();
}
