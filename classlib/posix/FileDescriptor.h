// An owned POSIX file descriptor.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <utility>

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { Reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Closes now and reports whether the close succeeded.
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }
  void Reset() {
    if (Valid()) ::close(std::exchange(fd_, -1));
  }

 private:
  int fd_;
};

// Reads exactly size bytes. Returns 0 on success, the errno of a failed read, or -1 when the
// file ends early.
int ReadExactly(int fd, char* buffer, std::size_t size);

// Writes all bytes. Returns 0 on success or the errno of the failed write.
int WriteAll(int fd, const char* bytes, std::size_t size);
