#pragma once
// The registry: hives of keys (paths with backslashes, letter case ignored) holding typed values.
// Every call reads the backing file and every change writes it back under a file lock, so
// several processes (a module and its host, parallel tests) see one registry.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The backing file; an explicit path wins over XYLOMET_REGISTRY_FILE, which wins over
// $XDG_CONFIG_HOME (or ~/.config)/xylomet/registry.txt.
std::string RegistryFile();
void SetRegistryFile(const std::string& path);  // empty: back to the environment / default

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
