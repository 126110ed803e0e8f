#pragma once
// Movable memory blocks as the imaging control hands out frames: one side allocates, the other
// locks, reads and frees. The block knows its size, so a reader can check what it may read.
#include <cstddef>

using HGLOBAL = void*;

// A zero-filled block of the given size, or null when memory is short.
HGLOBAL GlobalAlloc(std::size_t bytes);
// The block's memory (blocks never move here); null for a null handle.
void* GlobalLock(HGLOBAL block);
bool GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// Frees the block; returns null as the platform call does on success.
HGLOBAL GlobalFree(HGLOBAL block);
