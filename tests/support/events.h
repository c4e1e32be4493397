// SPDX-License-Identifier: MIT
// Input events as data, applied to the program's handlers, with the
// invariants that no sequence of them may break.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kopelin.h"

struct Event {
    // Frame draws the canvas and the panel; only the fuzzer sends it, since
    // a child of the stream's test shares its parent's X connection.
    enum Kind : uint8_t { Mouse, Motion, Key, Menu, Reshape, Panel, Frame } kind;
    int a = 0, b = 0, c = 0, d = 0;  // Mouse: button, state, x, y; Motion: x, y; Key: byte; Menu: value;
                                     // Reshape: w, h; Panel: x, rows from the top
};
std::string describe(const Event& e);

// Empty store, default settings, no drag, an 800 x 640 window.
void resetProgram();
void apply(const Event& e);

// Watches the store across events. Only the record of the drag in
// progress may change, and only in its points past the first; the count
// changes only as the event allows. check() returns "" or what went wrong.
// There is one watch, kept from run to run, so that a run need not copy
// the whole store.
class StoreWatch {
   public:
    static StoreWatch& instance();
    void startRun();  // the program was just reset
    void before();
    std::string check(const Event& e, bool sweep);

   private:
    StoreWatch();
    std::vector<Item> shadow_;  // the store as it was
    int itemCtBefore_ = 0;
    int widthBefore_ = 0, heightBefore_ = 0;
    int own_ = -1;     // the record the drag in progress started
    Item pressed_{};   // that record's kind, style and first point as its press left them
    int highest_ = 0;  // the most items this run has held
    std::string checkRecord(int i);
    std::string checkCount(const Event& e);
    std::string checkPress(const Event& e);
    std::string checkContinuation();
    std::string checkOwn() const;
    void keep(int i);
};

// Events that exercise every handler, a drag-heavy mix that fills the store
// and its items. Quitting events are never produced.
class EventSource {
   public:
    explicit EventSource(uint64_t seed) : rng_(seed) {}
    Event next();

   private:
    std::mt19937_64 rng_;
    long count_ = 0;
    int dragLeft_ = 0;       // events left in the current drag
    int tool_ = 2;           // the tool a long drag chose
    int w_ = 800, h_ = 640;  // the window's size after the events so far
    std::vector<Event> pending_;
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    int anyCoordinate();
    int panelDepth(bool calm) { return calm ? pick(92, 600) : pick(-3, 600); }
    Event inDrag(bool calm);
    Event outside(bool calm);
};

// Decodes events from raw bytes, as a fuzzer hands them over: five bytes
// an event, one of which repeats the events before it, so that a few
// bytes can fill the store or an item.
std::vector<Event> decodeEvents(const uint8_t* data, size_t size);

// What running a sequence of events from a fresh program came to.
struct Outcome {
    long failedAt = -1;  // the event after which a check failed, or -1
    std::string why;
    bool sawFullStore = false, sawFullItem = false;
};

// Runs `events` in this process, checking after every event and sweeping
// every record the run has used every `sweepEvery` events and after the last; draws a frame every
// `renderEvery` events (0: never).
Outcome runEvents(const std::vector<Event>& events, long sweepEvery = 1, long renderEvery = 0);

// The same in a child process, so that a sanitizer's abort is a failure to
// report too; `showErrors` lets the child's reports through to stderr. The
// child draws nothing: it shares the parent's connection to the X server.
Outcome runInChild(const std::vector<Event>& events, long sweepEvery, bool showErrors);

// The shortest sequence found that still fails: the shortest failing
// prefix, then delta debugging over it for at most `seconds`; *finished
// says whether it got to the end. Every trial runs in a child.
std::vector<Event> shrink(const std::vector<Event>& failing, int seconds, bool* finished);
