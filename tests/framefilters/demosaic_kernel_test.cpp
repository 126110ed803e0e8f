// The SIMD demosaic rows give the same bytes as the plain kernel, for every layout and format.
#include <string>

#include "filters/debayer/demosaic.h"
#include "kernel_test_support.h"

namespace corefilters_test {
namespace {

using corefilters::BayerImage;
using corefilters::DemosaicAlgorithm;
using corefilters::KernelChoice;

// Each random frame goes through both kernel choices for both row orders, all four patterns, all
// three algorithms and 3- or 4-byte output, and the two results must match byte for byte.
TEST(DemosaicKernels, FastRowsMatchThePlainKernelByteForByte) {
  // Incrementing the seed per frame gives each sample kind, width and height its own samples,
  // while the same sequence repeats on every run.
  std::uint32_t seed = 1;
  for (Samples kind : {Samples::FullRange, Samples::FewExtremes})
    for (int width : widthsAroundBlocks())
      for (int rows : {1, 3, 4, 7}) {
        const std::vector<std::uint8_t> raw = randomSamples(std::size_t(width) * rows, kind, seed++);
        for (bool topRowFirst : {true, false})
          for (int pattern = 0; pattern < 4; ++pattern)
            for (int algorithm = 0; algorithm < 3; ++algorithm)
              for (int bytes : {3, 4}) {
                const BayerImage image{raw.data(), width, rows, topRowFirst};
                const auto cfa = corefilters::cfaSetupForPattern(pattern);
                // The output is tightly packed: width times rows times bytes per pixel, with no
                // row padding.
                const std::size_t size = std::size_t(width) * rows * bytes;
                GuardedBuffer plain(size), fast(size);
                demosaic(image, cfa, DemosaicAlgorithm(algorithm), plain.data(), bytes, KernelChoice::Plain);
                demosaic(image, cfa, DemosaicAlgorithm(algorithm), fast.data(), bytes, KernelChoice::Fastest);
                const std::string where = std::to_string(width) + "x" + std::to_string(rows) + " top first " +
                                          std::to_string(topRowFirst) + " pattern " + std::to_string(pattern) +
                                          " mode " + std::to_string(algorithm) + " bytes " + std::to_string(bytes);
                ASSERT_EQ(fast.contents(), plain.contents()) << where;
                // Intact guards show that neither kernel wrote outside its size bytes.
                ASSERT_TRUE(fast.guardsIntact()) << where;
                ASSERT_TRUE(plain.guardsIntact()) << where;
              }
      }
}

}  // namespace
}  // namespace corefilters_test
