/*
 * Implements the registry calls on the Win32 registry API. Each call opens its key under the
 * hive's root through OpenKey, which turns the normalised UTF-8 path into UTF-16 and closes the
 * handle at scope exit. Names pass through Wide and Utf8 between the caller's UTF-8 and the API's
 * wide strings. FromStatus maps Win32 codes to Result. Listing subkeys and listing value names
 * share one enumeration loop that differs only in the Enum call and the buffer size.
 */
#include <windows.h>

#include "key_path.h"
#include "registry/registry.h"

namespace registry {
namespace {

// Any hive other than the two named ones falls through to HKEY_LOCAL_MACHINE.
HKEY Root(Hive hive) {
  switch (hive) {
    case Hive::ClassesRoot: return HKEY_CLASSES_ROOT;
    case Hive::CurrentUser: return HKEY_CURRENT_USER;
    case Hive::LocalMachine: break;
  }
  return HKEY_LOCAL_MACHINE;
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  // The first call, with no buffer, only measures the length in UTF-16 units. The second call
  // fills a string of exactly that length. Because the input length is explicit, no terminating
  // zero is counted or written.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Utf8(const wchar_t* wide, std::size_t length) {
  if (length == 0) return {};
  // The same measure-then-fill pattern as Wide, from UTF-16 units to UTF-8 bytes.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::wstring KeyPath(const std::string& key) { return Wide(detail::NormaliseKeyPath(key)); }

// An open key that closes itself.
class OpenKey {
 public:
  OpenKey(Hive hive, const std::string& key, REGSAM access, bool create = false) {
    const std::wstring path = KeyPath(key);
    // With create set, a missing key is made; otherwise the key must already exist. status_ keeps
    // the Win32 code so callers can turn a failure into a Result.
    status_ = create ? RegCreateKeyExW(Root(hive), path.c_str(), 0, nullptr, 0, access, nullptr, &key_, nullptr)
                     : RegOpenKeyExW(Root(hive), path.c_str(), 0, access, &key_);
    // Nulling the handle on failure makes operator bool false and keeps the destructor from
    // closing it.
    if (status_ != ERROR_SUCCESS) key_ = nullptr;
  }
  ~OpenKey() {
    if (key_) RegCloseKey(key_);
  }
  // A copy would close the same handle twice.
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  explicit operator bool() const { return key_ != nullptr; }
  HKEY get() const { return key_; }
  LSTATUS status() const { return status_; }

 private:
  HKEY key_ = nullptr;
  LSTATUS status_ = ERROR_SUCCESS;
};

Result FromStatus(LSTATUS status) {
  if (status == ERROR_SUCCESS) return Result::Ok;
  // A missing key and a missing path both count as NotFound; every other code, access denied
  // included, becomes IoError.
  return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND ? Result::NotFound : Result::IoError;
}

// The names of a key's subkeys or values, in the registry's order, by the matching Enum call;
// `longest` counts the terminating zero.
template <typename Enumerate>
std::vector<std::string> EnumeratedNames(Hive hive, const std::string& key, REGSAM access, DWORD longest,
                                         Enumerate enumerate) {
  std::vector<std::string> names;
  OpenKey k(hive, key, access);
  if (!k) return names;
  // One buffer serves every index. length is reset before each call because the Enum call
  // overwrites it with the characters written, not counting the zero.
  std::vector<wchar_t> name(longest);
  for (DWORD i = 0;; ++i) {
    DWORD length = longest;
    // The first non-success status ends the list. After the last index that status is
    // ERROR_NO_MORE_ITEMS.
    if (enumerate(k.get(), i, name.data(), &length) != ERROR_SUCCESS) break;
    names.push_back(Utf8(name.data(), length));
  }
  return names;
}

}  // namespace

Result CreateKey(Hive hive, const std::string& key) {
  OpenKey k(hive, key, KEY_WRITE, true);
  return FromStatus(k.status());
}

// Opening for read is the existence test, so a key that exists but cannot be read reports false.
bool KeyExists(Hive hive, const std::string& key) { return static_cast<bool>(OpenKey(hive, key, KEY_READ)); }

std::vector<std::string> SubKeys(Hive hive, const std::string& key) {
  // The longest key name the registry allows is 255 characters.
  return EnumeratedNames(hive, key, KEY_READ, 256, [](HKEY k, DWORD i, wchar_t* name, DWORD* length) {
    return RegEnumKeyExW(k, i, name, length, nullptr, nullptr, nullptr, nullptr);
  });
}

Result DeleteKey(Hive hive, const std::string& key) {
  {
    // The inner scope closes this handle before RegDeleteKeyW runs on the same path.
    OpenKey k(hive, key, KEY_READ);
    if (!k) return FromStatus(k.status());
    DWORD subkeys = 0;
    if (RegQueryInfoKeyW(k.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
      return Result::IoError;
    // RegDeleteKeyW does not remove a key that has subkeys, so such keys are refused here with
    // HasSubkeys.
    if (subkeys) return Result::HasSubkeys;
  }
  return FromStatus(RegDeleteKeyW(Root(hive), KeyPath(key).c_str()));
}

std::optional<Value> GetValue(Hive hive, const std::string& key, const std::string& name) {
  OpenKey k(hive, key, KEY_QUERY_VALUE);
  if (!k) return std::nullopt;
  const std::wstring value_name = Wide(name);
  DWORD type = 0, size = 0;
  // A null data pointer asks only for the type and the size in bytes.
  if (RegQueryValueExW(k.get(), value_name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  Value v;
  v.type = type;
  v.data.resize(size);
  // The value may grow between the two calls: ask again with the size the second call reports.
  for (;;) {
    size = static_cast<DWORD>(v.data.size());
    const LSTATUS status = RegQueryValueExW(k.get(), value_name.c_str(), nullptr, &type, v.data.data(), &size);
    // On ERROR_MORE_DATA, size holds the bytes now needed; the buffer grows to that size and the
    // query is retried.
    if (status == ERROR_MORE_DATA) {
      v.data.resize(size);
      continue;
    }
    if (status != ERROR_SUCCESS) return std::nullopt;
    v.type = type;
    // The buffer is trimmed to the bytes actually written.
    v.data.resize(size);
    return v;
  }
}

Result SetValue(Hive hive, const std::string& key, const std::string& name, const Value& value) {
  // The key is created if missing, so writing a value needs no CreateKey first.
  OpenKey k(hive, key, KEY_SET_VALUE, true);
  if (!k) return FromStatus(k.status());
  return FromStatus(RegSetValueExW(k.get(), Wide(name).c_str(), 0, value.type, value.data.data(),
                                   static_cast<DWORD>(value.data.size())));
}

Result DeleteValue(Hive hive, const std::string& key, const std::string& name) {
  OpenKey k(hive, key, KEY_SET_VALUE);
  if (!k) return FromStatus(k.status());
  return FromStatus(RegDeleteValueW(k.get(), Wide(name).c_str()));
}

std::vector<std::string> ValueNames(Hive hive, const std::string& key) {
  // The longest value name the registry allows is 16383 characters.
  return EnumeratedNames(hive, key, KEY_QUERY_VALUE, 16384, [](HKEY k, DWORD i, wchar_t* name, DWORD* length) {
    return RegEnumValueW(k, i, name, length, nullptr, nullptr, nullptr, nullptr);
  });
}

}  // namespace registry
