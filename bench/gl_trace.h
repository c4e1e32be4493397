// Records the GL calls a frame makes into a flat array, and replays them.
//
// The GL entry points the program uses are defined again in the benchmark
// program, which the dynamic linker then prefers: each forwards to the real
// library and, while recording, notes itself down. The replay calls the same
// entry points, so both sides pay the same small toll for forwarding.
#pragma once

#include <cstddef>

void startRecording();
void stopRecording();
size_t recordedCalls();
void replayRecording();
