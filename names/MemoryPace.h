// Looks at the free memory ahead of each step of names that the scan takes, so that a file of
// very many names ends in a clear error rather than in the system ending the program once its
// memory runs out. With ample memory the looks cost no system call (see CheckMemoryFor).
#pragma once

#include <cstddef>

#include "classlib/Classes.h"

class MemoryPace {
 public:
  // Counts what a name just added to the list costs; raises std::bad_alloc when the next step
  // will not fit, or the list's array cannot grow when it next has to.
  void Took(const TStringList& names, std::size_t nameSize);

 private:
  std::size_t counted_ = 0;  // what the names taken so far cost
  std::size_t checked_ = 0;  // how far ahead of that the memory has been checked
};
