// The test program's own operator new and delete, which fail on request.
#include "tests/gui/FailingAllocations.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool failing = false;

}  // namespace

FailingAllocations::FailingAllocations() {
  failing = true;
}

FailingAllocations::~FailingAllocations() {
  failing = false;
}

void FailingAllocations::Stop() {
  failing = false;
}

// The array and no-throw forms of the standard library call these.
void* operator new(std::size_t size) {
  if (!failing) {
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  }
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
