#include "tests/MemoryLimit.h"

#include <sys/resource.h>

#include <fstream>

#include "tests/posix/PosixTests.h"

namespace {

// From now on the process may map only spare bytes more than it has mapped already.
void LimitMappedMemory(std::size_t spare) {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  const rlim_t limit = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + spare;
  const rlimit both{limit, limit};
  if (::setrlimit(RLIMIT_AS, &both) != 0) throw Unavailable{"cannot limit the address space"};
}

}  // namespace

// In a child, whose limit ends with it. The address sanitizer reserves more address space than
// such a limit allows.
std::optional<std::string> ErrorWithSpareMemory(std::size_t spare,
                                                const std::function<void()>& body) {
  if (kAddressSanitizer) return std::nullopt;
  std::string error = ErrorInChild([&] {
    LimitMappedMemory(spare);
    body();
  });
  if (error.starts_with(kUnavailable)) return std::nullopt;
  return error;
}
