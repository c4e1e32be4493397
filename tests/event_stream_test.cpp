// A long seeded stream of input events of every kind against the program's
// handlers, built with AddressSanitizer and UndefinedBehaviorSanitizer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "events.h"
#include "harness.h"
#include "kopelin.h"

namespace {

uint64_t chooseSeed() {
    if (const char* s = getenv("KOPELIN_SEED")) return strtoull(s, nullptr, 10);
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Standard output goes nowhere while the stream runs: it reshapes and
// presses c thousands of times.
class Quiet {
   public:
    Quiet() : saved_(dup(1)) {
        fflush(stdout);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~Quiet() {
        fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
    }

   private:
    int saved_;
};

TEST(EventStream, AMillionEventsLeaveTheStoreSound) {
    const uint64_t seed = chooseSeed();
    const long count = getenv("KOPELIN_EVENTS") ? atol(getenv("KOPELIN_EVENTS")) : 1000000;
    std::vector<Event> events;
    events.reserve(count);
    EventSource source(seed);
    for (long i = 0; i < count; i++) events.push_back(source.next());

    std::string why;
    long failedAt = -1;
    bool sawFullStore = false, sawFullItem = false;
    {
        Quiet quiet;
        resetProgram();
        StoreWatch watch;
        for (long i = 0; i < count && failedAt < 0; i++) {
            watch.before(events[i]);
            apply(events[i]);
            why = watch.check(i % 4096 == 0 || i + 1 == count);
            if (!why.empty()) failedAt = i;
            sawFullStore = sawFullStore || itemCt == MAXITEMS;
            sawFullItem = sawFullItem || (itemCt > 0 && items[itemCt - 1].lastIdx == LASTIDXMAX);
            if (i % 200000 == 0) renderFrame();  // the renderer reads every stored point
        }
        resetProgram();
    }
    if (failedAt >= 0) {
        events.resize(failedAt + 1);
        std::vector<Event> shortest;
        {
            Quiet quiet;
            shortest = shrink(events);
            runEvents(shortest, &why);
            resetProgram();
        }
        std::string steps;
        for (const Event& e : shortest) steps += "\n  " + describe(e);
        FAIL() << "seed " << seed << " (run again with KOPELIN_SEED=" << seed << "): after event " << failedAt << ": "
               << why << "\nshortest sequence that fails (" << shortest.size() << " events):" << steps;
    }
    EXPECT_TRUE(sawFullStore) << "seed " << seed << ": the stream never filled the store";
    EXPECT_TRUE(sawFullItem) << "seed " << seed << ": the stream never filled an item";
    printf("seed %llu: %ld events\n", static_cast<unsigned long long>(seed), count);
}

}  // namespace
