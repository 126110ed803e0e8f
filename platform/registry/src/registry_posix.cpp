/*
 * Implements the registry calls over the file-backed KeyMap. Each call builds the full path from
 * HiveName and NormaliseKeyPath, lower-cases it as the map key, and runs inside one WithRegistry
 * transaction. Readers pass may_write false, which takes the shared lock and leaves a missing file
 * uncreated. Writers return true from their edit to have the map saved, and false to leave the
 * file untouched.
 */
#include "registry/registry.h"

#include "key_path.h"
#include "registry_file_posix.h"

namespace registry {
namespace {

using detail::Key;
using detail::KeyMap;
using detail::Lower;

std::string FullPath(Hive hive, const std::string& key) {
  const std::string k = detail::NormaliseKeyPath(key);
  // For example, (CurrentUser, "Software/Lumetra/") gives "HKEY_CURRENT_USER\Software\Lumetra",
  // and an empty key gives the hive name alone.
  return k.empty() ? detail::HiveName(hive) : detail::HiveName(hive) + "\\" + k;
}

// Adds each prefix up to a backslash, the hive name included, only when it is absent.
void EnsureKey(KeyMap& keys, const std::string& full) {
  // Every ancestor exists as a key too.
  for (std::size_t pos = full.find('\\'); pos != std::string::npos; pos = full.find('\\', pos + 1))
    keys.try_emplace(Lower(full.substr(0, pos)), Key{full.substr(0, pos), {}});
  keys.try_emplace(Lower(full), Key{full, {}});
}

bool IsChild(const std::string& lower_parent, const std::string& lower_candidate) {
  // The length test needs at least one character after the separator, so the parent itself never
  // counts.
  return lower_candidate.size() > lower_parent.size() + 1 &&
         lower_candidate.compare(0, lower_parent.size(), lower_parent) == 0 &&
         lower_candidate[lower_parent.size()] == '\\';
}

}  // namespace

Result CreateKey(Hive hive, const std::string& key) {
  const std::string full = FullPath(hive, key);
  return detail::WithRegistry([&](KeyMap& keys) {
           EnsureKey(keys, full);
           return true;
         })
             ? Result::Ok
             : Result::IoError;
}

bool KeyExists(Hive hive, const std::string& key) {
  bool found = false;
  const std::string lower = Lower(FullPath(hive, key));
  detail::WithRegistry([&](KeyMap& keys) {
    found = keys.count(lower) != 0;
    return false;
  }, false);
  return found;
}

std::vector<std::string> SubKeys(Hive hive, const std::string& key) {
  std::vector<std::string> names;
  const std::string lower = Lower(FullPath(hive, key));
  detail::WithRegistry([&](KeyMap& keys) {
    // A candidate with another backslash past the parent's part is a grandchild or deeper, and it
    // is left out.
    for (const auto& [k, v] : keys)
      if (IsChild(lower, k) && k.find('\\', lower.size() + 1) == std::string::npos)
        names.push_back(v.path.substr(lower.size() + 1));
    return false;
  }, false);
  return names;
}

Result DeleteKey(Hive hive, const std::string& key) {
  Result result = Result::NotFound;
  const std::string lower = Lower(FullPath(hive, key));
  const bool ok = detail::WithRegistry([&](KeyMap& keys) {
    auto it = keys.find(lower);
    // A missing key returns false, so the file stays as it was and the result stays NotFound.
    if (it == keys.end()) return false;
    for (const auto& [k, v] : keys)
      if (IsChild(lower, k)) {
        result = Result::HasSubkeys;
        return false;
      }
    keys.erase(it);
    result = Result::Ok;
    return true;
  });
  // Transact returns true when the edit declines to write. IoError therefore means only that the
  // file could not be opened, locked, read or written.
  return ok ? result : Result::IoError;
}

std::optional<Value> GetValue(Hive hive, const std::string& key, const std::string& name) {
  std::optional<Value> found;
  const std::string lower = Lower(FullPath(hive, key));
  detail::WithRegistry([&](KeyMap& keys) {
    auto it = keys.find(lower);
    if (it != keys.end()) {
      auto v = it->second.values.find(Lower(name));
      if (v != it->second.values.end()) found = v->second.value;
    }
    return false;
  }, false);
  return found;
}

Result SetValue(Hive hive, const std::string& key, const std::string& name, const Value& value) {
  const std::string full = FullPath(hive, key);
  return detail::WithRegistry([&](KeyMap& keys) {
           EnsureKey(keys, full);
           Key& k = keys[Lower(full)];
           auto& slot = k.values[Lower(name)];
           // Keeps the spelling of the first write: writing "Count" and then "COUNT" stores the
           // new data under the name "Count".
           if (slot.name.empty()) slot.name = name;
           slot.value = value;
           return true;
         })
             ? Result::Ok
             : Result::IoError;
}

Result DeleteValue(Hive hive, const std::string& key, const std::string& name) {
  Result result = Result::NotFound;
  const std::string lower = Lower(FullPath(hive, key));
  const bool ok = detail::WithRegistry([&](KeyMap& keys) {
    auto it = keys.find(lower);
    // Erasing by the lower-case name removes the value whatever spelling the caller used.
    if (it == keys.end() || it->second.values.erase(Lower(name)) == 0) return false;
    result = Result::Ok;
    return true;
  });
  return ok ? result : Result::IoError;
}

std::vector<std::string> ValueNames(Hive hive, const std::string& key) {
  std::vector<std::string> names;
  const std::string lower = Lower(FullPath(hive, key));
  detail::WithRegistry([&](KeyMap& keys) {
    auto it = keys.find(lower);
    if (it != keys.end())
      for (const auto& [l, v] : it->second.values) names.push_back(v.name);
    return false;
  }, false);
  return names;
}

}  // namespace registry
