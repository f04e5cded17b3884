#include "tests/MemoryLimit.h"

#include <vector>

#include "classes/SysUtils.h"
#include "platform/win32/Win32.h"

namespace {

// Takes all of the process's free address space but one block of spare bytes, for as long as it
// lives.
class AddressSpaceHog {
 public:
  explicit AddressSpaceHog(std::size_t spare) {
    blocks_.reserve(8192);  // taken before the heap can no longer grow
    void* kept = ::VirtualAlloc(nullptr, spare, MEM_RESERVE, PAGE_NOACCESS);
    for (std::size_t size = std::size_t{1} << 30; size >= (64 << 10); size /= 2) {
      while (blocks_.size() < blocks_.capacity()) {
        void* block = ::VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
        if (block == nullptr) break;
        blocks_.push_back(block);
      }
    }
    if (kept != nullptr) ::VirtualFree(kept, 0, MEM_RELEASE);
  }
  ~AddressSpaceHog() {
    for (void* block : blocks_) ::VirtualFree(block, 0, MEM_RELEASE);
  }
  AddressSpaceHog(const AddressSpaceHog&) = delete;
  AddressSpaceHog& operator=(const AddressSpaceHog&) = delete;

 private:
  std::vector<void*> blocks_;
};

}  // namespace

// A 32-bit process runs out of address space long before it runs out of memory.
std::optional<std::string> ErrorWithSpareMemory(std::size_t spare,
                                                const std::function<void()>& body) {
  const AddressSpaceHog hog(spare);
  try {
    body();
  } catch (const Exception& error) {
    return error.Message();
  }
  return "no error";
}
