/*
 * Implements BSTRs with malloc. Each string is one block: a 4-byte byte count, the characters,
 * then a zero. The pointer handed out skips the count, so SysStringLen and SysFreeString step back
 * four bytes to reach it, and only SysFreeString may release the string.
 */
#include "com/bstr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Layout as on Windows: a 4-byte byte count, the characters, a terminating zero; the BSTR points
// at the first character.
BSTR SysAllocStringLen(const OLECHAR* text, unsigned length) {
  // Length 3 allocates 4 + (3 + 1) * 2 = 12 bytes.
  auto* block = static_cast<std::uint8_t*>(std::malloc(sizeof(std::uint32_t) + (std::size_t{length} + 1) * sizeof(OLECHAR)));
  if (!block) return nullptr;
  // The prefix counts bytes, not characters: 3 characters store 6.
  const std::uint32_t bytes = length * sizeof(OLECHAR);
  std::memcpy(block, &bytes, sizeof bytes);
  auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(std::uint32_t));
  // With null text the string is zero-filled to the requested length.
  if (text) std::memcpy(chars, text, bytes);
  else std::memset(chars, 0, bytes);
  chars[length] = 0;
  return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
  // Null in gives null out, not an empty string.
  if (!text) return nullptr;
  unsigned n = 0;
  while (text[n]) ++n;
  return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<std::uint8_t*>(text) - sizeof(std::uint32_t));
}

unsigned SysStringLen(BSTR text) {
  if (!text) return 0;
  std::uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<std::uint8_t*>(text) - sizeof(std::uint32_t), sizeof bytes);
  return bytes / sizeof(OLECHAR);
}
