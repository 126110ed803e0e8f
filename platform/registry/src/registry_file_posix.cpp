/*
 * Keeps the registry in a tab-separated text file and runs each registry call as one locked read,
 * edit and optional rewrite of that file. Transact takes a shared lock for readers or an exclusive
 * one for writers, then reads and parses the whole file into a KeyMap and hands it to the edit. It
 * rewrites the file only when a writer's edit returns true, and closing the descriptor ends the
 * lock. RegistryFile picks the file again on every call.
 */
#include "registry_file_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>

namespace registry::detail {
namespace {

// Guards explicit_path between threads; the environment variables are read without it.
std::mutex path_mutex;
std::string explicit_path;

// Text fields are written with %XX escapes for the characters that separate fields.
std::string Escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    // '%' is escaped as well, so Unescape can tell escapes apart from text; a tab becomes "%09".
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' with fewer than two characters after it is kept as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    // Every tab splits, so "a\t\tb" gives "a", "" and "b", and an empty line gives one empty
    // field.
    std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

std::string ToHex(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Writes two upper-case digits per byte, so {0x0A, 0xFF} becomes "0AFF".
  for (auto b : bytes) out += digits[b >> 4], out += digits[b & 15];
  return out;
}

std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)));
  return bytes;
}

// Lines: "K<TAB>path" for a key, "V<TAB>path<TAB>name<TAB>type<TAB>hex" for a value.
KeyMap Parse(const std::string& text) {
  KeyMap keys;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    auto f = SplitTabs(line);
    // Lines that match neither shape are skipped.
    if (f.size() >= 2 && f[0] == "K") {
      std::string path = Unescape(f[1]);
      keys.try_emplace(Lower(path), Key{path, {}});
    } else if (f.size() == 5 && f[0] == "V") {
      std::string path = Unescape(f[1]), name = Unescape(f[2]);
      // A value line creates its key when no key line came before it.
      Key& key = keys.try_emplace(Lower(path), Key{path, {}}).first->second;
      // The type field is decimal and the data is hex. A repeated value line replaces the earlier
      // one.
      key.values[Lower(name)] = NamedValue{name, Value{static_cast<std::uint32_t>(std::strtoul(f[3].c_str(), nullptr, 10)), FromHex(f[4])}};
    }
  }
  return keys;
}

std::string Serialise(const KeyMap& keys) {
  std::string out;
  for (const auto& [lower, key] : keys) {
    // Keys are written in lower-case path order, each key line before its values. For example, a
    // DWORD 1 named Count gives "V", the path, "Count", "4" and "01000000" joined by tabs.
    out += "K\t" + Escape(key.path) + "\n";
    for (const auto& [lname, v] : key.values)
      out += "V\t" + Escape(key.path) + "\t" + Escape(v.name) + "\t" + std::to_string(v.value.type) + "\t" +
             ToHex(v.value.data) + "\n";
  }
  return out;
}

}  // namespace

std::string HiveName(Hive hive) {
  switch (hive) {
    case Hive::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case Hive::CurrentUser: return "HKEY_CURRENT_USER";
    case Hive::LocalMachine: return "HKEY_LOCAL_MACHINE";
  }
  return "";
}

std::string Lower(const std::string& text) {
  std::string out = text;
  // The unsigned char cast keeps bytes above 0x7F from reaching tolower as negative values.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool Transact(bool (*edit)(KeyMap&, void*), void* context, bool may_write) {
  const std::string path = RegistryFile();
  if (may_write) {
    // Only writers create the folder. Its error is ignored, because a failed open reports the
    // problem.
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  }
  const int fd = ::open(path.c_str(), may_write ? O_RDWR | O_CREAT | O_CLOEXEC : O_RDONLY | O_CLOEXEC, 0600);
  // The edit still runs, on an empty map, and its return value is ignored.
  if (fd < 0 && !may_write && errno == ENOENT) {
    KeyMap empty;
    edit(empty, context);
    return true;
  }
  if (fd < 0) return false;
  if (!may_write) {
    // Readers share the lock with each other and never write.
    if (::flock(fd, LOCK_SH) != 0) {
      ::close(fd);
      return false;
    }
  } else if (::flock(fd, LOCK_EX) != 0) {
    ::close(fd);
    return false;
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  KeyMap keys = Parse(text);
  bool ok = true;
  // A reader's edit result is ignored; a writer whose edit returns false leaves the file as it
  // was.
  if (edit(keys, context) && may_write) {
    const std::string out = Serialise(keys);
    // The file is emptied and rewound before the new text goes in, so a shorter registry leaves no
    // old tail behind.
    ok = ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0;
    std::size_t written = 0;
    while (ok && written < out.size()) {
      const ssize_t n = ::write(fd, out.data() + written, out.size() - written);
      // Each write may be partial; a return of zero or less ends the loop as a failure.
      ok = n > 0;
      if (ok) written += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);  // releases the lock
  return ok;
}

}  // namespace registry::detail

namespace registry {

std::string RegistryFile() {
  {
    std::lock_guard lock(detail::path_mutex);
    if (!detail::explicit_path.empty()) return detail::explicit_path;
  }
  if (const char* env = std::getenv("XYLOMET_REGISTRY_FILE"); env && *env) return env;
  // With none of the variables set, the path is relative to the working directory:
  // ./xylomet/registry.txt.
  std::filesystem::path base = ".";
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::filesystem::path(home) / ".config";
  return (base / "xylomet" / "registry.txt").string();
}

void SetRegistryFile(const std::string& path) {
  std::lock_guard lock(detail::path_mutex);
  detail::explicit_path = path;
}

}  // namespace registry
