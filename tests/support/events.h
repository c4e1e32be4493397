// Input events as data, applied to the program's handlers, with the
// invariants that no sequence of them may break.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct Event {
    enum Kind : uint8_t { Mouse, Motion, Key, Menu, Reshape, Panel } kind;
    int a = 0, b = 0, c = 0, d = 0;  // Mouse: button, state, x, y; Motion: x, y; Key: byte; Menu: value;
                                     // Reshape: w, h; Panel: x, rows from the top
};
std::string describe(const Event& e);

// Empty store, default settings, no drag, an 800 x 640 window.
void resetProgram();
void apply(const Event& e);

// Watches the store across events. check() returns "" or what went wrong.
class StoreWatch {
   public:
    StoreWatch();
    void before(const Event& e);
    std::string check(bool fullSweep);

   private:
    std::vector<uint8_t> shadow_;  // the whole store as it was
    int itemCtBefore_ = 0;
    bool draggingBefore_ = false;
    int own_ = -1;  // the record the drag in progress started
    std::string checkRecord(int i);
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
    int dragLeft_ = 0;  // events left in the current drag
    int tool_ = 2;      // the tool a long drag chose
    std::vector<Event> pending_;
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    int anyCoordinate();
    int panelDepth(bool calm) { return calm ? pick(92, 600) : pick(-3, 600); }
    Event inDrag(bool calm);
    Event outside(bool calm);
};

// Decodes events from raw bytes, as a fuzzer hands them over.
std::vector<Event> decodeEvents(const uint8_t* data, size_t size);

// Runs `events` from a fresh program; returns the index of the first event
// after which a check fails, or -1, with the failure in *why.
long runEvents(const std::vector<Event>& events, std::string* why, long sweepEvery = 1);

// The shortest sub-sequence found that still fails, by delta debugging.
std::vector<Event> shrink(std::vector<Event> failing);
