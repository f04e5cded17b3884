// Test seams of the window library, kept apart from the API that the program uses.
#pragma once

#include <functional>

// While set, runs on the worker thread before each work that TApplication::RunAside starts, so
// that a test can hold the work there.
void SetAsideWorkHook(std::function<void()> hook);
