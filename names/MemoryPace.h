// Looks at the free memory once per step of names taken, so that a file of very many names ends
// in a clear error rather than in the system ending the program once its memory runs out.
#pragma once

#include <cstddef>

#include "classlib/Classes.h"

class MemoryPace {
 public:
  // Counts a name just added to the list; raises std::bad_alloc when the next step will not fit.
  void Took(const TStringList& names, std::size_t nameSize);

 private:
  std::size_t sinceLook_ = 0;
};
