/*
 * Checks GUID text conversion and the task allocator's count of live blocks. GuidToString writes
 * braced uppercase hex, and GuidFromString also accepts lowercase. Each live block counts once,
 * and freeing null changes nothing.
 */
#include <gtest/gtest.h>

#include "com/guid.h"
#include "com/task_allocator.h"
#include "com/unknown.h"

TEST(Guid, TextRoundTripAndRejects) {
  const GUID unknown = IID_IUnknown;
  EXPECT_EQ(GuidToString(unknown), "{00000000-0000-0000-C000-000000000046}");
  EXPECT_EQ(GuidFromString("{00000000-0000-0000-c000-000000000046}"), unknown);
  // Rejected in order: empty text, no braces, a non-hex digit, '+' where '-' belongs, and a
  // thirteenth digit in the last group. Each must give an empty optional.
  for (const char* bad : {"", "00000000-0000-0000-C000-000000000046", "{00000000-0000-0000-C000-00000000004G}",
                          "{00000000-0000-0000-C000+000000000046}", "{00000000-0000-0000-C000-0000000000460}"})
    EXPECT_FALSE(GuidFromString(bad).has_value()) << bad;
}

TEST(TaskAllocator, CountsOutstandingBlocks) {
  long before = TaskAllocatorOutstandingBlocks();
  void* a = CoTaskMemAlloc(16);
  // A zero-size block grown by realloc must still count as one block, not two.
  void* b = CoTaskMemRealloc(CoTaskMemAlloc(0), 64);
  EXPECT_EQ(TaskAllocatorOutstandingBlocks(), before + 2);
  CoTaskMemFree(a);
  CoTaskMemFree(b);
  // Freeing null is accepted and must leave the count where the two real frees put it.
  CoTaskMemFree(nullptr);
  EXPECT_EQ(TaskAllocatorOutstandingBlocks(), before);
}
