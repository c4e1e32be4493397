// SPDX-License-Identifier: MIT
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
// The recording in a file, and a replay that streams it back a small
// chunk at a time, so that the replaying process holds no copy of it.
bool saveRecording(const char* path);
bool replayFile(const char* path);
