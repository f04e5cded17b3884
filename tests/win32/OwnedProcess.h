// A child process that ends with its owner, so that a test that fails early leaves nothing
// running.
#pragma once

#include "platform/win32/Handles.h"
#include "platform/win32/Win32.h"

class OwnedProcess {
 public:
  OwnedProcess() = default;
  explicit OwnedProcess(const PROCESS_INFORMATION& started)
      : process_(started.hProcess), thread_(started.hThread) {}
  OwnedProcess(OwnedProcess&&) noexcept = default;
  OwnedProcess& operator=(OwnedProcess&&) = delete;
  ~OwnedProcess() { Kill(); }

  explicit operator bool() const { return process_ != nullptr; }
  HANDLE Handle() const { return process_.get(); }

  // Ends the process if it still runs, and waits until it has.
  void Kill() noexcept {
    if (!process_ || ::WaitForSingleObject(process_.get(), 0) != WAIT_TIMEOUT) return;
    ::TerminateProcess(process_.get(), 1);
    ::WaitForSingleObject(process_.get(), INFINITE);
  }

 private:
  UniqueHandle process_;
  UniqueHandle thread_;
};
