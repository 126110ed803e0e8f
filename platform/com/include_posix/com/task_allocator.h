#pragma once
// The COM task allocator: memory that crosses a module boundary (media-type format blocks, type
// arrays, parameter snapshots) is allocated by one side and freed by the other through it.
#include <cstddef>

void* CoTaskMemAlloc(std::size_t size);
void* CoTaskMemRealloc(void* block, std::size_t size);
void CoTaskMemFree(void* block);

// Blocks handed out and not yet freed, so tests can prove that each side freed what it owns.
long TaskAllocatorOutstandingBlocks();
