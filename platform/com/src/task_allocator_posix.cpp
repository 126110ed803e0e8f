/*
 * Task-memory blocks on malloc, with a process-wide atomic count of blocks handed out and not yet
 * freed; a zero-byte request asks malloc for one byte.
 */
#include "com/task_allocator.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<long> outstanding{0};
}

void* CoTaskMemAlloc(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block) ++outstanding;
  return block;
}

void* CoTaskMemRealloc(void* block, std::size_t size) {
  if (!block) return CoTaskMemAlloc(size);
  return std::realloc(block, size == 0 ? 1 : size);
}

void CoTaskMemFree(void* block) {
  if (!block) return;
  --outstanding;
  std::free(block);
}

long TaskAllocatorOutstandingBlocks() { return outstanding.load(); }
