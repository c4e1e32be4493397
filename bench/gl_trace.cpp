// SPDX-License-Identifier: MIT
#include "gl_trace.h"

#include <GL/glu.h>
#include <GL/glut.h>
#include <dlfcn.h>

#include <cstdio>
#include <vector>

namespace {

// Stands in for the GL, GLU and GLUT functions that a frame draws with, so that its calls can be
// kept as data and issued again. Each wrapper looks up the library's function, offers a Call to
// note, then passes its arguments on; note appends the Call to one shared vector while recording
// is on. The replay switches on the stored Op and calls the wrappers again, either from that
// vector or from a file of raw Calls. Recording has to be stopped before a replay, since the
// replayed calls pass through note too.
enum Op : unsigned char {
    ClearColor,
    Clear,
    Viewport,
    MatrixMode,
    LoadIdentity,
    Ortho2D,
    Hint,
    Enable,
    Disable,
    Color3ub,
    Color3ubv,
    Color3f,
    LineWidth,
    PointSize,
    LineStipple,
    Begin,
    End,
    Vertex2f,
    Vertex2i,
    Rectf,
    PushMatrix,
    PopMatrix,
    Translatef,
    Scalef,
    StrokeCharacter,
};

// Plain values with no pointers, because saveRecording writes the bytes as they lie in memory. A
// file therefore fits only a program with the same layout and the same order of Op. The wrappers
// fill the fields by position, and slots they leave out become zero.
struct Call {
    Op op;
    // Signed arguments are kept here as unsigned and converted back at the replay: a glVertex2i x
    // of -1 is stored as 4294967295 with 32-bit ints and comes out as -1 again.
    unsigned u[3];
    float f[4];
    // Used by gluOrtho2D alone, so that its bounds return in full double precision.
    double d[4];
};

std::vector<Call> calls;
bool recording = false;
int nested = 0;  // inside a GLUT call that draws with GL itself

void note(const Call& c) {
    if (recording && nested == 0) calls.push_back(c);
}

// RTLD_NEXT starts the search after the object holding this code, so it finds the library's
// function; an ordinary call by name would come back to the wrapper without end.
template <typename F>
F real(const char* name) {
    static_assert(sizeof(F) == sizeof(void*));
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The static local makes the lookup happen once per wrapper, on its first call.
#define FORWARD(type, name) static const auto fn = real<type>(name)

}  // namespace

extern "C" {
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    FORWARD(void (*)(GLclampf, GLclampf, GLclampf, GLclampf), "glClearColor");
    note({ClearColor, {}, {r, g, b, a}, {}});
    fn(r, g, b, a);
}
void glClear(GLbitfield m) {
    FORWARD(void (*)(GLbitfield), "glClear");
    note({Clear, {m}, {}, {}});
    fn(m);
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    FORWARD(void (*)(GLint, GLint, GLsizei, GLsizei), "glViewport");
    // A viewport has four integers and u has three slots, so the height travels in f[0]; a float
    // holds whole numbers exactly up to 16777216.
    note({Viewport,
          {static_cast<unsigned>(x), static_cast<unsigned>(y), static_cast<unsigned>(w)},
          {static_cast<float>(h)},
          {}});
    fn(x, y, w, h);
}
void glMatrixMode(GLenum m) {
    FORWARD(void (*)(GLenum), "glMatrixMode");
    note({MatrixMode, {m}, {}, {}});
    fn(m);
}
void glLoadIdentity() {
    FORWARD(void (*)(), "glLoadIdentity");
    note({LoadIdentity, {}, {}, {}});
    fn();
}
void gluOrtho2D(GLdouble l, GLdouble r, GLdouble b, GLdouble t) {
    FORWARD(void (*)(GLdouble, GLdouble, GLdouble, GLdouble), "gluOrtho2D");
    note({Ortho2D, {}, {}, {l, r, b, t}});
    // Raised only after the call itself is noted. Wrapped functions that the library calls
    // meanwhile are still forwarded but not noted, or a replay would issue them twice.
    nested++;
    fn(l, r, b, t);
    nested--;
}
void glHint(GLenum t, GLenum m) {
    FORWARD(void (*)(GLenum, GLenum), "glHint");
    note({Hint, {t, m}, {}, {}});
    fn(t, m);
}
void glEnable(GLenum c) {
    FORWARD(void (*)(GLenum), "glEnable");
    note({Enable, {c}, {}, {}});
    fn(c);
}
void glDisable(GLenum c) {
    FORWARD(void (*)(GLenum), "glDisable");
    note({Disable, {c}, {}, {}});
    fn(c);
}
void glColor3ub(GLubyte r, GLubyte g, GLubyte b) {
    FORWARD(void (*)(GLubyte, GLubyte, GLubyte), "glColor3ub");
    note({Color3ub, {r, g, b}, {}, {}});
    fn(r, g, b);
}
void glColor3ubv(const GLubyte* v) {
    FORWARD(void (*)(const GLubyte*), "glColor3ubv");
    // The colour is copied out, since the caller's array need not outlive the call.
    note({Color3ubv, {v[0], v[1], v[2]}, {}, {}});
    fn(v);
}
void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    FORWARD(void (*)(GLfloat, GLfloat, GLfloat), "glColor3f");
    note({Color3f, {}, {r, g, b}, {}});
    fn(r, g, b);
}
void glLineWidth(GLfloat w) {
    FORWARD(void (*)(GLfloat), "glLineWidth");
    note({LineWidth, {}, {w}, {}});
    fn(w);
}
void glPointSize(GLfloat s) {
    FORWARD(void (*)(GLfloat), "glPointSize");
    note({PointSize, {}, {s}, {}});
    fn(s);
}
void glLineStipple(GLint f, GLushort p) {
    FORWARD(void (*)(GLint, GLushort), "glLineStipple");
    note({LineStipple, {static_cast<unsigned>(f), p}, {}, {}});
    fn(f, p);
}
void glBegin(GLenum m) {
    FORWARD(void (*)(GLenum), "glBegin");
    note({Begin, {m}, {}, {}});
    fn(m);
}
void glEnd() {
    FORWARD(void (*)(), "glEnd");
    note({End, {}, {}, {}});
    fn();
}
void glVertex2f(GLfloat x, GLfloat y) {
    FORWARD(void (*)(GLfloat, GLfloat), "glVertex2f");
    note({Vertex2f, {}, {x, y}, {}});
    fn(x, y);
}
void glVertex2i(GLint x, GLint y) {
    FORWARD(void (*)(GLint, GLint), "glVertex2i");
    note({Vertex2i, {static_cast<unsigned>(x), static_cast<unsigned>(y)}, {}, {}});
    fn(x, y);
}
void glRectf(GLfloat x0, GLfloat y0, GLfloat x1, GLfloat y1) {
    FORWARD(void (*)(GLfloat, GLfloat, GLfloat, GLfloat), "glRectf");
    note({Rectf, {}, {x0, y0, x1, y1}, {}});
    fn(x0, y0, x1, y1);
}
void glPushMatrix() {
    FORWARD(void (*)(), "glPushMatrix");
    note({PushMatrix, {}, {}, {}});
    fn();
}
void glPopMatrix() {
    FORWARD(void (*)(), "glPopMatrix");
    note({PopMatrix, {}, {}, {}});
    fn();
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    FORWARD(void (*)(GLfloat, GLfloat, GLfloat), "glTranslatef");
    note({Translatef, {}, {x, y, z}, {}});
    fn(x, y, z);
}
void glScalef(GLfloat x, GLfloat y, GLfloat z) {
    FORWARD(void (*)(GLfloat, GLfloat, GLfloat), "glScalef");
    note({Scalef, {}, {x, y, z}, {}});
    fn(x, y, z);
}
void glutStrokeCharacter(void* font, int c) {
    FORWARD(void (*)(void*, int), "glutStrokeCharacter");
    // The font is not stored; the replay passes GLUT_STROKE_ROMAN for every character.
    note({StrokeCharacter, {static_cast<unsigned>(c)}, {}, {}});
    nested++;
    fn(font, c);
    nested--;
}
}

void startRecording() {
    // A new recording replaces the last one.
    calls.clear();
    recording = true;
}
void stopRecording() { recording = false; }
size_t recordedCalls() { return calls.size(); }

namespace {

void replay(const Call& c) {
    switch (c.op) {
        case ClearColor:
            glClearColor(c.f[0], c.f[1], c.f[2], c.f[3]);
            break;
        case Clear:
            glClear(c.u[0]);
            break;
        case Viewport:
            glViewport(c.u[0], c.u[1], c.u[2], static_cast<GLsizei>(c.f[0]));
            break;
        case MatrixMode:
            glMatrixMode(c.u[0]);
            break;
        case LoadIdentity:
            glLoadIdentity();
            break;
        case Ortho2D:
            gluOrtho2D(c.d[0], c.d[1], c.d[2], c.d[3]);
            break;
        case Hint:
            glHint(c.u[0], c.u[1]);
            break;
        case Enable:
            glEnable(c.u[0]);
            break;
        case Disable:
            glDisable(c.u[0]);
            break;
        case Color3ub:
            glColor3ub(c.u[0], c.u[1], c.u[2]);
            break;
        case Color3ubv: {
            const GLubyte v[3] = {static_cast<GLubyte>(c.u[0]), static_cast<GLubyte>(c.u[1]),
                                  static_cast<GLubyte>(c.u[2])};
            glColor3ubv(v);
            break;
        }
        case Color3f:
            glColor3f(c.f[0], c.f[1], c.f[2]);
            break;
        case LineWidth:
            glLineWidth(c.f[0]);
            break;
        case PointSize:
            glPointSize(c.f[0]);
            break;
        case LineStipple:
            glLineStipple(c.u[0], static_cast<GLushort>(c.u[1]));
            break;
        case Begin:
            glBegin(c.u[0]);
            break;
        case End:
            glEnd();
            break;
        case Vertex2f:
            glVertex2f(c.f[0], c.f[1]);
            break;
        case Vertex2i:
            glVertex2i(c.u[0], c.u[1]);
            break;
        case Rectf:
            glRectf(c.f[0], c.f[1], c.f[2], c.f[3]);
            break;
        case PushMatrix:
            glPushMatrix();
            break;
        case PopMatrix:
            glPopMatrix();
            break;
        case Translatef:
            glTranslatef(c.f[0], c.f[1], c.f[2]);
            break;
        case Scalef:
            glScalef(c.f[0], c.f[1], c.f[2]);
            break;
        case StrokeCharacter:
            glutStrokeCharacter(GLUT_STROKE_ROMAN, static_cast<int>(c.u[0]));
            break;
    }
}

}  // namespace

void replayRecording() {
    // With recording still on, each replayed call would append to the vector being walked, and a
    // reallocation would invalidate the loop's iterators.
    for (const Call& c : calls) replay(c);
}

bool saveRecording(const char* path) {
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    bool written = fwrite(calls.data(), sizeof(Call), calls.size(), f) == calls.size();
    // fclose comes first so that the file is closed even after a short write; it also flushes, so
    // a late write error shows up here. An empty recording gives an empty file and true.
    return fclose(f) == 0 && written;
}

bool replayFile(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    Call chunk[1024];
    // fread counts whole Calls only: a file of 2500 arrives as 1024, 1024 and 452, and the next
    // read returns 0 and ends the loop. The result of replayFile tells only whether the file could
    // be opened.
    for (size_t n; (n = fread(chunk, sizeof(Call), 1024, f)) > 0;)
        for (size_t i = 0; i < n; i++) replay(chunk[i]);
    fclose(f);
    return true;
}
