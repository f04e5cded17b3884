// The memory that the process can still get, and the check before a step takes more of it.
#pragma once

#include <cstdint>
#include <optional>

// How many more bytes of memory the process can get now, as far as the system tells.
std::optional<std::uint64_t> AvailableMemory();

// Raises std::bad_alloc when the process cannot get this many more bytes now, so that a request
// too large fails cleanly where the system would otherwise end the program once the memory is
// touched. Requests under 64 MiB are granted without a query of the free memory (AvailableMemory)
// while they stay within a starting allowance of a few MiB until the first query, and then within
// half of what the last query found free, less what was granted since; so a small run and a run
// with ample memory cost no system call, and with little memory free most steps query it. After a
// refusal, every request queries until one is granted. For one thread at a time.
void CheckMemoryFor(std::uint64_t bytes);
