// An owned POSIX file descriptor.
#pragma once

#include <unistd.h>

#include <span>
#include <utility>

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { Reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Hands the descriptor over to whatever closes it instead.
  int Release() { return std::exchange(fd_, -1); }
  // Closes now and reports whether the close succeeded.
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }
  void Reset() {
    if (Valid()) ::close(std::exchange(fd_, -1));
  }

 private:
  int fd_;
};

// Writes all bytes. Returns 0, or the errno of the write that failed; a write that takes no bytes
// fails with EIO rather than being tried forever.
int WriteAll(int fd, std::span<const char> bytes);
