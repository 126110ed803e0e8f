#pragma once
// The registry: hives of keys (paths with backslashes, letter case ignored) holding typed values.
// On Windows the system's registry; elsewhere a file that every call reads and every change
// writes back under a file lock, so several processes (a module and its host, parallel tests)
// see one registry (registry/backing_store.h).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "registry/backing_store.h"

namespace registry {

enum class Hive { ClassesRoot, CurrentUser, LocalMachine };

enum ValueType : std::uint32_t { kString = 1, kBinary = 3, kDword = 4 };

struct Value {
  std::uint32_t type = kBinary;
  std::vector<std::uint8_t> data;

  // REG_SZ: UTF-16 little-endian with its terminating zero, as the Windows registry stores it.
  static Value String(const std::string& utf8);
  static Value Dword(std::uint32_t v);
  static Value Binary(std::vector<std::uint8_t> bytes);
  std::optional<std::string> AsString() const;
  // The first four bytes as a little-endian number when the value holds exactly four bytes.
  std::optional<std::uint32_t> AsDword() const;
};

enum class Result { Ok, NotFound, HasSubkeys, IoError };

Result CreateKey(Hive hive, const std::string& key);
bool KeyExists(Hive hive, const std::string& key);
std::vector<std::string> SubKeys(Hive hive, const std::string& key);
// Deletes a key that has no subkeys, with its values.
Result DeleteKey(Hive hive, const std::string& key);

// An empty name is the key's default value. SetValue creates the key when needed.
std::optional<Value> GetValue(Hive hive, const std::string& key, const std::string& name);
Result SetValue(Hive hive, const std::string& key, const std::string& name, const Value& value);
Result DeleteValue(Hive hive, const std::string& key, const std::string& name);
std::vector<std::string> ValueNames(Hive hive, const std::string& key);

}  // namespace registry
