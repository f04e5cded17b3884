// Owners for the kernel handles that the backends open.
#pragma once

#include <memory>

#include "platform/win32/Win32.h"

struct HandleCloser {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
// A kernel handle; null means none.
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// CreateFileW reports failure as INVALID_HANDLE_VALUE rather than null.
inline UniqueHandle OwnFile(HANDLE handle) {
  return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

struct FindCloser {
  void operator()(HANDLE search) const { ::FindClose(search); }
};
// A search of a folder's entries; null means none.
using UniqueFind = std::unique_ptr<void, FindCloser>;

struct LocalFreer {
  void operator()(void* memory) const { ::LocalFree(memory); }
};
