/*
 * Implements the registry calls on a key map reached through detail::WithRegistry, along with the
 * conversions of Value. Each call turns the hive and key into a full path, lower-cases it to find
 * the key, and does its work inside one WithRegistry callback. Calls that change the map return
 * true from the callback; reads return false and pass false as the second argument. Keys and value
 * names keep the spelling they were first written with, while every lookup ignores letter case.
 */
#include "registry/registry.h"

#include "registry_file.h"

namespace registry {
namespace {

using detail::Key;
using detail::KeyMap;
using detail::Lower;

// Slashes become backslashes and empty parts are dropped, so "/Software//Lumetra/" becomes
// "Software\Lumetra".
std::string Normalise(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '/') c = '\\';
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

std::string FullPath(Hive hive, const std::string& key) {
  const std::string k = Normalise(key);
  // An empty or separator-only key names the hive itself.
  return k.empty() ? detail::HiveName(hive) : detail::HiveName(hive) + "\\" + k;
}

// For "Root\A\B" the map gains "root", "root\a" and "root\a\b", each only when absent. Existing
// keys therefore keep their spelling and their values.
void EnsureKey(KeyMap& keys, const std::string& full) {
  // Every ancestor exists as a key too.
  for (std::size_t pos = full.find('\\'); pos != std::string::npos; pos = full.find('\\', pos + 1))
    keys.try_emplace(Lower(full.substr(0, pos)), Key{full.substr(0, pos), {}});
  keys.try_emplace(Lower(full), Key{full, {}});
}

bool IsChild(const std::string& lower_parent, const std::string& lower_candidate) {
  // Any descendant matches, not only direct children. The backslash check keeps "a\bc" from
  // counting as a child of "a\b".
  return lower_candidate.size() > lower_parent.size() + 1 &&
         lower_candidate.compare(0, lower_parent.size(), lower_parent) == 0 &&
         lower_candidate[lower_parent.size()] == '\\';
}

}  // namespace

Value Value::String(const std::string& utf8) {
  Value v;
  v.type = kString;
  std::u16string wide;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = c;
    // The lead byte decides how many continuation bytes follow and how many of its own bits count.
    // For example, "é" is C3 A9, which gives 0x03 and then 0xE9.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) cp = c & (0x3F >> extra);
    ++i;
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) cp = cp << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    // Code points above 0xFFFF become a surrogate pair; U+1F600 gives D83D DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      wide += static_cast<char16_t>(0xD800 + (cp >> 10));
      wide += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      wide += static_cast<char16_t>(cp);
    }
  }
  // The zero terminator is stored too, so "ab" takes six bytes.
  wide += u'\0';
  for (char16_t ch : wide) {
    v.data.push_back(static_cast<std::uint8_t>(ch & 0xFF));
    v.data.push_back(static_cast<std::uint8_t>(ch >> 8));
  }
  return v;
}

Value Value::Dword(std::uint32_t x) {
  // Stored least significant byte first, so 0x12345678 becomes 78 56 34 12.
  return Value{kDword, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x >> 16),
                        static_cast<std::uint8_t>(x >> 24)}};
}

Value Value::Binary(std::vector<std::uint8_t> bytes) { return Value{kBinary, std::move(bytes)}; }

std::optional<std::string> Value::AsString() const {
  // Only string-typed data of even length decodes, and the text stops at the first zero unit.
  if (type != kString || data.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    char32_t cp = static_cast<char32_t>(data[i] | data[i + 1] << 8);
    if (cp == 0) break;
    // A high surrogate followed by another unit is joined with it; otherwise the unit is encoded
    // on its own.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < data.size()) {
      const char32_t lo = static_cast<char32_t>(data[i + 2] | data[i + 3] << 8);
      cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
      i += 2;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6), out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12), out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18), out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::optional<std::uint32_t> Value::AsDword() const {
  // Any type holding exactly four bytes reads as a number, not only kDword.
  if (data.size() != 4) return std::nullopt;
  return static_cast<std::uint32_t>(data[0] | data[1] << 8 | data[2] << 16 | std::uint32_t(data[3]) << 24);
}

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
    // Keeps direct children only, meaning no further backslash after the parent's part. Names are
    // cut from the stored path, so they keep their first-written spelling.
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
    if (it == keys.end()) return false;
    // A key with any descendant is not deleted, and the result becomes HasSubkeys.
    for (const auto& [k, v] : keys)
      if (IsChild(lower, k)) {
        result = Result::HasSubkeys;
        return false;
      }
    // Values live inside the Key, so they are removed with it.
    keys.erase(it);
    result = Result::Ok;
    return true;
  });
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
           // EnsureKey has just made this entry, so operator[] finds it instead of adding a bare
           // one.
           Key& k = keys[Lower(full)];
           auto& slot = k.values[Lower(name)];
           // A new slot has an empty name, so the name is stored only on the first write and later
           // writes keep that spelling.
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
    // Returns NotFound when either the key or the value is missing.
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
    // Names come back in the order of their lower-case forms, spelled as first written.
    if (it != keys.end())
      for (const auto& [l, v] : it->second.values) names.push_back(v.name);
    return false;
  }, false);
  return names;
}

}  // namespace registry
