#pragma once
// Named shared memory for the table's record: the platform's part of SharedTableState.
#include <cstddef>
#include <memory>
#include <string>

#include "sim/table_state.h"

struct SharedTableState::Mapping {
  // The creator's mapping removes the name when it goes; an opener's only unmaps.
  static std::unique_ptr<Mapping> Create(const std::string& name, std::size_t size, void** memory);
  static std::unique_ptr<Mapping> Open(const std::string& name, std::size_t size, void** memory);
  ~Mapping();
  void RemoveName();

  void* memory = nullptr;
  std::size_t size = 0;
  std::string name;
  bool owner = false;
};
