// Checks the free memory ahead of each step of names that the scan keeps, so that a file of
// very many names ends in a clear error rather than in the system ending the program once its
// memory runs out. With ample memory the checks cost no system call (see CheckMemoryFor).
#pragma once

#include <cstddef>
#include <cstdint>

#include "classes/Classes.h"

class MemoryPace {
 public:
  // Counts what a name about to be copied into the list costs, before the copy is made; raises
  // std::bad_alloc when the step that holds it will not fit, or the list's array cannot grow
  // for it. It paces one list, as the window reads one file; a name longer than the address space
  // can hold raises it too.
  void Charge(const TStringList& names, std::uint64_t nameSize);

 private:
  std::uint64_t counted_ = 0;  // what the names kept so far cost, the coming one included
  std::uint64_t checked_ = 0;  // how far ahead of that the memory has been checked
};
