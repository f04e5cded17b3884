// Test seams of the file engine, kept apart from the API that the programs use: included only by
// tests and by the engine's code that runs them.
#pragma once

#include <functional>

// While set, runs after each read of a file's bytes, so that a test can change the file between
// two reads. An empty hook ends that.
void SetAfterReadHook(std::function<void()> hook);
// Runs the hook, if one is set; the engine calls it after each read.
void RunAfterReadHook();

// Forgets what the last query of the free memory found, back to the starting allowance of
// CheckMemoryFor; for tests that change what the system tells.
void ForgetMemoryQuery();
