#include "names/ListStore.h"

std::span<char> ListStore::Room(std::uint64_t size) {
  pace_.Charge(names_, size);  // it may be large: checked before it is touched
  name_.assign(static_cast<std::size_t>(size), '\0');
  return name_;
}
