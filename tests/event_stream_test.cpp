// SPDX-License-Identifier: MIT
// A long seeded stream of input events of every kind against the program's
// handlers, built with AddressSanitizer and UndefinedBehaviorSanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "events.h"

namespace {

uint64_t chooseSeed() {
    if (const char* s = getenv("KOPELIN_SEED")) return strtoull(s, nullptr, 10);
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

TEST(EventStream, AMillionEventsLeaveTheStoreSound) {
    const uint64_t seed = chooseSeed();
    const long count = getenv("KOPELIN_EVENTS") ? atol(getenv("KOPELIN_EVENTS")) : 1000000;
    fprintf(stderr, "event stream: seed %llu, %ld events\n", static_cast<unsigned long long>(seed), count);
    std::vector<Event> events;
    events.reserve(count);
    EventSource source(seed);
    for (long i = 0; i < count; i++) events.push_back(source.next());

    Outcome run = runInChild(events, 4096, true);
    if (run.failedAt >= 0) {
        events.resize(run.failedAt + 1);
        bool finished = false;
        std::vector<Event> shortest = shrink(events, 120, &finished);
        Outcome last = runInChild(shortest, 1, true);
        std::string steps;
        for (const Event& e : shortest) steps += "\n  " + describe(e);
        FAIL() << "seed " << seed << " (run again with KOPELIN_SEED=" << seed << "): after event " << run.failedAt
               << ": " << run.why << "\n"
               << (finished ? "shortest" : "shortest found in 120 s of") << " sequence that fails (" << shortest.size()
               << " events, " << last.why << "; a run ends with a left release):" << steps;
    }
    EXPECT_TRUE(run.sawFullStore) << "seed " << seed << ": the stream never filled the store";
    EXPECT_TRUE(run.sawFullItem) << "seed " << seed << ": the stream never filled an item";

    // Once more in this process, which may talk to the X server, drawing
    // frames along the way: the renderer reads every stored point.
    EXPECT_LT(runEvents(events, 4096, 200000).failedAt, 0);
}

}  // namespace
