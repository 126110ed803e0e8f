// Every SIMD level of Rotate Flip this processor runs gives the same bytes as the plain kernel.
#include <string>

#include "filters/rotate_flip/rotate_flip_transform.h"
#include "kernel_test_support.h"

namespace corefilters_test {
namespace {

using corefilters::KernelChoice;
using corefilters::PictureLayout;

TEST(RotateFlipKernels, EverySimdLevelMatchesThePlainKernelByteForByte) {
  std::vector<KernelChoice> levels;
  for (KernelChoice level : {KernelChoice::Sse2, KernelChoice::Ssse3, KernelChoice::Avx2})
    if (corefilters::usableKernels(level) == level) levels.push_back(level);
  ASSERT_FALSE(levels.empty()) << "no SIMD level to check on this processor";

  // The seed rises once per size, so each input differs and every run repeats exactly.
  std::uint32_t seed = 1;
  for (int width : widthsAroundBlocks())
    for (int rows : {1, 3, 33, 64})
      for (int bytes = 1; bytes <= 4; ++bytes) {
        // One size serves every angle, because turning or mirroring keeps the byte count.
        const std::size_t size = std::size_t(width) * rows * bytes;
        const std::vector<std::uint8_t> input = randomSamples(size, Samples::FullRange, seed++);
        for (bool topRowFirst : {true, false})
          for (int angle : {0, 90, 180, 270})
            for (int flips = 0; flips < 4; ++flips) {
              const PictureLayout layout{width, rows, bytes, topRowFirst};
              // Bit 0 of flips is the horizontal mirror and bit 1 the vertical one, so the values
              // 0 to 3 cover all four combinations.
              const bool flipH = flips & 1, flipV = flips & 2;
              GuardedBuffer plain(size);
              rotateFlip(input.data(), layout, angle, flipH, flipV, plain.data(), KernelChoice::Plain);
              // The plain kernel's guards are checked first, so a later failure points at a SIMD
              // level.
              ASSERT_TRUE(plain.guardsIntact());
              for (KernelChoice level : levels) {
                GuardedBuffer fast(size);
                rotateFlip(input.data(), layout, angle, flipH, flipV, fast.data(), level);
                const std::string where = std::to_string(width) + "x" + std::to_string(rows) + " bytes " +
                                          std::to_string(bytes) + " top first " + std::to_string(topRowFirst) +
                                          " angle " + std::to_string(angle) + " flips " + std::to_string(flips) +
                                          " level " + std::to_string(int(level));
                // ASSERT stops at the first mismatch, and where names its width, rows, bytes per
                // pixel, row order, angle, flips and level.
                ASSERT_EQ(fast.contents(), plain.contents()) << where;
                ASSERT_TRUE(fast.guardsIntact()) << where;
              }
            }
      }
}

}  // namespace
}  // namespace corefilters_test
