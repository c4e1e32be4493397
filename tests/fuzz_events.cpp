// SPDX-License-Identifier: MIT
// libFuzzer target: the fuzzer's bytes as a sequence of input events
// against the program's handlers, with the store's invariants checked
// after every event.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "events.h"
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    openTestWindow(argc, *argv);
    int null = open("/dev/null", O_WRONLY);  // reshape and c print on every call
    dup2(null, 1);
    close(null);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<Event> events = decodeEvents(data, size);
    Outcome out = runEvents(events, 256, 0);
    if (out.failedAt >= 0) {
        fprintf(stderr, "after event %ld, %s: %s\n", out.failedAt, describe(events[out.failedAt]).c_str(),
                out.why.c_str());
        abort();
    }
    return 0;
}
