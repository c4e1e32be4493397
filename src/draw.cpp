// SPDX-License-Identifier: MIT
// The tool panel's picture. Everything but the background and the frame's
// left, right and bottom lines hangs from the top edge: y = top - d.
#include <GL/glut.h>

#include <cmath>
#include <cstring>

#include "kopelin.h"
#include "panel.h"

struct Label {
    const char* text;
    int x;
    int d;  // baseline, down from the top edge
    double size;
};

static const Label labels[] = {
    {"Clear", 16, 32, 30}, {"Undo", 16, 79, 30}, {"RND", 2, 215, 25}, {"FILL", 2, 400, 25}, {"OUT", 48, 400, 25},
};

struct Vertex {
    int x;
    int d;
};

static const Vertex pointIconSquare[] = {{21, 251}, {21, 257}, {27, 257}, {27, 251}};
static const Vertex pointIconRim[] = {
    {22, 250}, {23, 250}, {24, 250}, {25, 250}, {22, 257}, {23, 257}, {24, 257}, {25, 257},
};
static const Vertex pointIconSides[] = {
    {20, 252}, {20, 253}, {20, 254}, {20, 255}, {27, 252}, {27, 253}, {27, 254}, {27, 255},
};
static const Vertex lineIcon[] = {{54, 238}, {85, 269}};
static const Vertex squareIcon[] = {{54, 284}, {54, 316}, {86, 316}, {86, 284}};
static const Vertex polygonIcon[] = {{18, 330}, {8, 362}, {40, 362}, {40, 352}, {20, 352}, {28, 330}};
static const Vertex pointLineIcon[] = {
    {69, 332}, {71, 332}, {71, 334}, {73, 334}, {73, 336}, {75, 336}, {75, 338}, {75, 340}, {75, 342},
    {73, 342}, {73, 344}, {71, 344}, {71, 346}, {69, 346}, {69, 348}, {67, 348}, {67, 350}, {65, 350},
    {65, 352}, {65, 354}, {65, 356}, {67, 356}, {67, 358}, {69, 358}, {69, 360}, {71, 360},
};

template <int N>
static void drawVertices(GLenum mode, const Vertex (&vertices)[N]) {
    glBegin(mode);
    for (const Vertex& v : vertices) glVertex2i(v.x, height - v.d);
    glEnd();
}

static void segment(float x0, float y0, float x1, float y1) {
    glVertex2f(x0, y0);
    glVertex2f(x1, y1);
}

static float fromTop(int d) { return static_cast<float>(height - d); }

// A line across the panel, d rows down from the top edge.
static void across(int d) { segment(0, fromTop(d), 94, fromTop(d)); }

// The frame, the rows' lines and the colour grid's lines in one batch: the
// frame, the lines under Clear and Undo, the grid's five rows (the first on
// the line under Undo again) and its three columns, the lines under the
// seven rows below it, and the divider of the rows with two halves.
static void drawLines() {
    const float top = static_cast<float>(height);
    const int gridTop = separatorOf(UNDOROW), gridBottom = separatorOf(COLOURROW4);
    glColor3f(0, 0, 0);
    glLineWidth(2);
    glBegin(GL_LINES);
    segment(1, 1, 94, 1);
    segment(1, 1, 1, top);
    segment(93, 1, 93, top);
    across(1);
    across(separatorOf(CLEARROW));
    across(separatorOf(UNDOROW));
    across(gridTop);
    for (int row = COLOURROW1; row <= COLOURROW4; row++) across(separatorOf(row));
    for (int j = 1; j < COLOURCELLS.count; j++) {
        auto x = static_cast<float>(COLOURCELLS.firstX + j * COLOURCELLS.pitch);
        segment(x, fromTop(gridTop), x, fromTop(gridBottom));
    }
    for (int row = RNDROW; row <= PATTERNROW; row++) across(separatorOf(row));
    const auto divider = static_cast<float>(HALVES.firstX + HALVES.pitch);
    segment(divider, fromTop(gridBottom), divider, fromTop(separatorOf(FILLOUTROW)));
    glEnd();
}

static void drawLabels() {
    glLineWidth(1);
    for (const Label& label : labels) drawString(label.text, label.x, height - label.d, label.size);
}

static void drawSwatches() {
    for (int i = COLOURROW1; i <= COLOURROW4; i++) {
        const PanelRow& row = panelRows[i];
        int y = height - row.bottom;
        for (int j = 0; j < row.cells.count; j++) {
            int x = row.cells.firstX + j * row.cells.pitch + 1;
            glChangeColor(row.firstValue + j);
            glBegin(GL_POLYGON);
            glVertex2i(x, y);
            glVertex2i(x, y + 21);
            glVertex2i(x + 21, y + 21);
            glVertex2i(x + 21, y);
            glEnd();
        }
    }
}

static void drawCircleIcon() {
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 22; i++) {
        auto a = static_cast<float>(i * 6.2831853071796 / 22);
        glVertex2f(static_cast<float>(24 + 17 * std::cos(static_cast<double>(a))),
                   static_cast<float>((height - 300) + 17 * std::sin(static_cast<double>(a))));
    }
    glEnd();
}

static void drawIcons() {
    glColor3ub(0, 0, 0);
    glPointSize(1);
    drawVertices(GL_POLYGON, pointIconSquare);
    drawVertices(GL_POINTS, pointIconRim);
    drawVertices(GL_POINTS, pointIconSides);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(3);
    drawVertices(GL_LINES, lineIcon);
    glLineWidth(2);
    drawCircleIcon();
    glDisable(GL_LINE_SMOOTH);
    drawVertices(GL_POLYGON, squareIcon);
    drawVertices(GL_LINE_LOOP, polygonIcon);
    glPointSize(2);
    drawVertices(GL_POINTS, pointLineIcon);
}

// The samples stand 10 rows clear of the lines above and below their row:
// width samples on their cells' centre lines, pattern samples one pixel to
// the right. The first width sample is a pixel shorter.
constexpr int SAMPLEINSET = 10;

static void drawSamples() {
    const PanelCells& widths = panelRows[WIDTHROW].cells;
    const int widthTop = separatorOf(FILLOUTROW) + SAMPLEINSET, widthBottom = separatorOf(WIDTHROW) - SAMPLEINSET;
    for (int k = 0; k < widths.count; k++) {
        auto x = static_cast<float>(cellCentre(widths, k));
        glLineWidth(static_cast<float>(k + 1));
        glBegin(GL_LINES);
        segment(x, fromTop(widthTop), x, fromTop(k == 0 ? widthBottom - 1 : widthBottom));
        glEnd();
    }
    const PanelCells& patterns = panelRows[PATTERNROW].cells;
    const int patternTop = separatorOf(WIDTHROW) + SAMPLEINSET, patternBottom = separatorOf(PATTERNROW) - SAMPLEINSET;
    glLineWidth(4);
    for (int k = 0; k < patterns.count; k++) {
        auto x = static_cast<float>(cellCentre(patterns, k) + 1);
        glChangeStripes(k);
        glBegin(GL_LINES);
        segment(x, fromTop(patternTop), x, fromTop(patternBottom));
        glEnd();
    }
}

void drawMenu() {
    glDisableStripes();
    glDisable(GL_LINE_SMOOTH);
    glColor3f(0.85f, 0.85f, 1.0f);
    glRectf(0, 0, 94, static_cast<float>(height));
    drawLines();
    drawLabels();
    drawSwatches();
    drawIcons();
    drawSamples();
    glDisableStripes();
}

void drawString(char const* text, double x, double y, double size) {
    const double s = size / 153;
    glPushMatrix();
    glTranslatef(static_cast<float>(x), static_cast<float>(y), 0);
    glScalef(static_cast<float>(s), static_cast<float>(s), 1);
    int line = 0;
    size_t length = strlen(text);
    for (size_t i = 0; i < length; i++) {
        if (text[i] == '\n') {
            line++;
            glPopMatrix();
            glPushMatrix();
            glTranslatef(static_cast<float>(x), static_cast<float>(y - size * 1.15 * line), 0);
            glScalef(static_cast<float>(s), static_cast<float>(s), 1);
        } else {
            glutStrokeCharacter(GLUT_STROKE_ROMAN, static_cast<signed char>(text[i]));
        }
    }
    glPopMatrix();
}
