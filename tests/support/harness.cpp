// SPDX-License-Identifier: MIT
#include "harness.h"

#include <GL/freeglut.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "kopelin.h"

static int framesDrawn = 0;

static void countingDisplay() {
    framesDrawn++;
    display();
}

int pumpEvents() {
    int before = framesDrawn;
    glutMainLoopEvent();
    return framesDrawn - before;
}

int framesAfter(const std::function<void()>& action) {
    pumpEvents();
    int before = framesDrawn;
    action();
    glutMainLoopEvent();
    return framesDrawn - before;
}

// Lets the X server's events arrive; gives up after a few seconds.
static void waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 400 && !done(); i++) {
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void openTestWindow(int* argc, char** argv) {
    if (!getenv("DISPLAY")) {
        fprintf(stderr, "These tests need an X server: run them through scripts/test.sh\n");
        exit(2);
    }
    startKopelin(argc, argv);
    glutDisplayFunc(countingDisplay);
    waitFor([] { return width > 0 && framesDrawn > 0; });
    printf("\n");
}

void resizeWindow(int w, int h) {
    if (width == w && height == h) return;
    glutReshapeWindow(w, h);
    waitFor([&] { return width == w && height == h; });
    for (int i = 0; i < 5; i++) pumpEvents();
    fflush(stdout);
    printf("\n");
}

void resetDrawing() {
    resizeWindow(800, 640);
    itemCt = 0;  // first, so that ending a drag below removes nothing
    gCurrentObject = 2;
    gCurrentColor = 1;
    gLineWidth = 1;
    gLineStripe = 0;
    gFilled = false;
    gOutlineSmooth = true;
    if (dragging) handleFinishDraw(0, 0);
    while (pumpEvents() > 0) {
    }
}

Frame renderFrame(bool withPanel, const std::function<void()>& extra) {
    if (withPanel) {
        drawFrame();
    } else {
        glViewport(0, 0, width, height);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(PANELWIDTH, 0, width - PANELWIDTH, height);
        initTransformation(0, 1, 0, 1);
        drawItems();
    }
    if (extra) extra();
    return readFrame();
}

Frame readFrame() {
    glFinish();
    Frame f;
    f.w = glutGet(GLUT_WINDOW_WIDTH);
    f.h = glutGet(GLUT_WINDOW_HEIGHT);
    f.rgb.resize(static_cast<size_t>(f.w) * f.h * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, f.w, f.h, GL_RGB, GL_UNSIGNED_BYTE, f.rgb.data());
    return f;
}

Rgb Frame::atPanel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return {-1, -1, -1};
    size_t i = (static_cast<size_t>(y) * w + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

Rgb Frame::at(int x, int y) const { return atPanel(x, h - 1 - y); }

bool Frame::savePng(const std::string& path) const {
    std::vector<uint8_t> topDown;
    for (int y = h - 1; y >= 0; y--) topDown.insert(topDown.end(), &rgb[y * w * 3], &rgb[(y + 1) * w * 3]);
    return savePicture(path, w, h, topDown);
}

std::string captureStdout(const std::function<void()>& action) {
    fflush(stdout);
    char path[] = "/tmp/kopelin-stdout-XXXXXX";
    int fd = mkstemp(path);
    int saved = dup(1);
    dup2(fd, 1);
    action();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    close(fd);
    unlink(path);
    return text;
}

double canvasX(int x) { return (x - PANELWIDTH + 0.5) / (width - PANELWIDTH); }
double canvasY(int y) { return (height - y - 0.5) / height; }
