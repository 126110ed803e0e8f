#pragma once
// Frames for checking the SIMD kernels against the plain ones: random samples (full range or a few
// extreme values, which give many equal neighbours and the largest sums), and an output buffer
// with guard bytes on both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace corefilters_test {

enum class Samples { FullRange, FewExtremes };

inline std::vector<std::uint8_t> randomSamples(std::size_t count, Samples kind, std::uint32_t seed) {
  std::mt19937 random(seed);
  static constexpr std::uint8_t kExtremes[] = {0, 1, 2, 127, 128, 253, 254, 255};
  std::vector<std::uint8_t> bytes(count);
  for (auto& b : bytes)
    b = kind == Samples::FullRange ? static_cast<std::uint8_t>(random()) : kExtremes[random() % 8];
  return bytes;
}

// A destination of `size` bytes between two guards that no kernel may touch.
class GuardedBuffer {
 public:
  static constexpr std::size_t kGuard = 64;
  static constexpr std::uint8_t kFill = 0xA5;
  explicit GuardedBuffer(std::size_t size) : bytes_(size + 2 * kGuard, kFill), size_(size) {}
  std::uint8_t* data() { return bytes_.data() + kGuard; }
  std::vector<std::uint8_t> contents() const {
    return {bytes_.begin() + kGuard, bytes_.begin() + static_cast<std::ptrdiff_t>(kGuard + size_)};
  }
  bool guardsIntact() const {
    auto untouched = [](auto first, auto last) { return std::all_of(first, last, [](std::uint8_t b) { return b == kFill; }); };
    return untouched(bytes_.begin(), bytes_.begin() + kGuard) && untouched(bytes_.end() - kGuard, bytes_.end());
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t size_;
};

// Widths around the 16-byte blocks and their starts at column 1 or 2, odd and even.
inline std::vector<int> widthsAroundBlocks() {
  std::vector<int> widths = {1, 2, 3, 4, 5, 7, 8, 9, 100, 131, 257};
  for (int blocks = 1; blocks <= 4; ++blocks)
    for (int d = -2; d <= 3; ++d) widths.push_back(16 * blocks + d);
  return widths;
}

}  // namespace corefilters_test
