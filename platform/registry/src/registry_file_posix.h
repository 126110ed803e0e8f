#pragma once
// The in-memory form of the registry file and its load / save under an exclusive file lock.
#include <map>
#include <string>

#include "registry/registry.h"

namespace registry::detail {

struct NamedValue {
  std::string name;  // as first written
  Value value;
};

struct Key {
  std::string path;                          // "HKCU\Software\Lumetra", as first written
  std::map<std::string, NamedValue> values;  // by lower-case name
};

// Keys by lower-case full path.
using KeyMap = std::map<std::string, Key>;

std::string HiveName(Hive hive);
std::string Lower(const std::string& text);

// Runs edit on the loaded registry while holding the file's lock; writes it back when edit
// returns true. Returns false when the file cannot be opened, read or written.
// Readers pass may_write = false: a missing file then reads as an empty registry and is not
// created.
bool Transact(bool (*edit)(KeyMap&, void*), void* context, bool may_write);

template <class Edit>
bool WithRegistry(Edit edit, bool may_write = true) {
  return Transact([](KeyMap& keys, void* ctx) { return (*static_cast<Edit*>(ctx))(keys); }, &edit, may_write);
}

}  // namespace registry::detail
