// Loaded into the real program by the end-to-end test (LD_PRELOAD): each read of a file whose name
// holds "slow" waits a few seconds first, and fails with EIO when the name also holds "fails", as
// a disk that gives up does. Every other read goes through as it is.
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

namespace {

enum class Outcome { kPass, kSlow, kFail };

Outcome OutcomeFor(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t length = ::readlink(link, target, sizeof target);
  if (length <= 0) return Outcome::kPass;
  std::string_view name(target, static_cast<std::size_t>(length));
  name.remove_prefix(name.rfind('/') + 1);
  if (name.find("slow") == name.npos) return Outcome::kPass;
  std::this_thread::sleep_for(std::chrono::seconds(3));
  return name.find("fails") == name.npos ? Outcome::kSlow : Outcome::kFail;
}

template <class F>
F* Next(const char* name) {
  return reinterpret_cast<F*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buffer, size_t size) {
  static auto* const next = Next<ssize_t(int, void*, size_t)>("read");
  if (OutcomeFor(fd) == Outcome::kFail) {
    errno = EIO;
    return -1;
  }
  return next(fd, buffer, size);
}

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
  static auto* const next = Next<ssize_t(int, void*, size_t, off64_t)>("pread64");
  if (OutcomeFor(fd) == Outcome::kFail) {
    errno = EIO;
    return -1;
  }
  return next(fd, buffer, size, offset);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
  return pread64(fd, buffer, size, offset);
}

}  // extern "C"
