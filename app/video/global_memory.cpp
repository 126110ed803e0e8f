/*
 * Global memory blocks on the heap. Each block is a calloc'd area whose first 16 bytes hold the
 * requested size; the handle points just past them, so locking returns the handle itself and
 * freeing steps back to the start.
 */
#include "app/video/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// The size lives in front of the memory handed out, keeping the data 16-byte aligned.
constexpr std::size_t kHeader = 16;

std::byte* Base(HGLOBAL block) { return static_cast<std::byte*>(block) - kHeader; }
}  // namespace

HGLOBAL GlobalAlloc(std::size_t bytes) {
  // Refuses any size that would wrap the size type once the header is added.
  if (bytes > static_cast<std::size_t>(-1) - kHeader) return nullptr;
  auto* base = static_cast<std::byte*>(std::calloc(1, kHeader + bytes));
  if (!base) return nullptr;
  std::memcpy(base, &bytes, sizeof bytes);
  return base + kHeader;
}

void* GlobalLock(HGLOBAL block) { return block; }

bool GlobalUnlock(HGLOBAL block) { return block != nullptr; }

std::size_t GlobalSize(HGLOBAL block) {
  if (!block) return 0;
  std::size_t bytes;
  std::memcpy(&bytes, Base(block), sizeof bytes);
  return bytes;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (block) std::free(Base(block));
  return nullptr;
}
