// Test seams of the Linux file engine, kept apart from its API: included only by tests and by the
// engine's code that runs them.
#pragma once

#include <cstddef>
#include <filesystem>

#include "engine/posix/Memory.h"

// While not 0, setting a ring up fails with this error, as it does where the kernel has no
// io_uring or a filter refuses it.
void SetIoRingRefusal(int error);

// While error is not 0, the handing on of calls of each ring set up from now on fails once runs of
// it have gone, as a kernel short of memory or of workers does; afterSubmission has the kernel
// take the calls first, so that the failure comes while they run.
void SetIoRingCallRefusal(int error, unsigned runs, bool afterSubmission = false);

// The next count listings of a folder's entries are cut short by a signal (EINTR), as on a file
// system whose listing a signal can interrupt.
void SetListingInterruptions(unsigned count);

// While not 0, each read of a ring set up from now on asks for no more than this many bytes, so
// that its reads come short, as the kernel's may.
void SetIoRingReadCap(std::size_t bytes);

// Where AvailableMemory() reads from now on, for tests that lay out the kernel's files in a folder
// of their own; forgets what the last check found.
void SetMemorySources(MemorySources sources);

// Where UnsettledWindow() reads the kernel's write-back settings from now on, for tests that lay
// them out in a folder of their own; forgets the window read before.
void SetWriteBackSettings(std::filesystem::path settings);
