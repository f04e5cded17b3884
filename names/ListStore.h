// The window's list as the scan's store: a string for each name, each checked against memory
// first.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "classes/Classes.h"
#include "names/BackwardScanner.h"
#include "names/MemoryPace.h"

class ListStore : public NameStore {
 public:
  explicit ListStore(TStringList& names) : names_(names) {}
  std::span<char> Room(std::uint64_t size) override;
  void NameDone() override { names_.Add(std::move(name_)); }

 private:
  TStringList& names_;
  MemoryPace pace_;
  std::string name_;
};
