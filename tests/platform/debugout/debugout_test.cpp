/*
 * Checks that the debug-output capture keeps each non-null string in write order until Clear, and
 * that ToUtf8 encodes non-ASCII text. The performance counter must not run backwards, must tick at
 * least a million times a second and must refuse a null pointer.
 */
#include <gtest/gtest.h>

#include "debugout/debug_output.h"
#include "debugout/performance_counter.h"

TEST(DebugOutput, KeepsEveryWriteUntilCleared) {
  // Captured holds every write since the last Clear, so clearing first makes the expected list
  // exact.
  debugout::Clear();
  OutputDebugStringW(u"first\n");
  // A null string is dropped rather than stored as an empty entry.
  OutputDebugStringW(nullptr);
  OutputDebugStringW(u"Grüße\n");
  EXPECT_EQ(debugout::Captured(), (std::vector<std::u16string>{u"first\n", u"Grüße\n"}));
  EXPECT_EQ(debugout::ToUtf8(u"Grüße"), "Grüße");
  debugout::Clear();
  EXPECT_TRUE(debugout::Captured().empty());
}

TEST(PerformanceCounter, CountsForwardAtItsFrequency) {
  LARGE_INTEGER a{}, b{}, f{};
  ASSERT_TRUE(QueryPerformanceCounter(&a));
  ASSERT_TRUE(QueryPerformanceCounter(&b));
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  EXPECT_GE(b.QuadPart, a.QuadPart);
  EXPECT_GE(f.QuadPart, 1000000);
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}
