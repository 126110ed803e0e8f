/*
 * Rewrites a key path to single backslashes, with no leading or trailing separator.
 */
#include "key_path.h"

namespace registry::detail {

std::string NormaliseKeyPath(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '/') c = '\\';
    // Leading separators and repeated separators are both skipped here.
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

}  // namespace registry::detail
