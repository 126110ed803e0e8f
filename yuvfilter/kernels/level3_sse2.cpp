// Level 3: SSE2 on 16-byte registers. The UYVY routines use aligned stores and need both frames
// 16-byte aligned (and, when lines are reversed, lines of whole 16-pixel blocks); otherwise they
// convert with the level-2 routine of the same pair. Level 3 keeps the frame in the cache for the
// component that reads it next; only level 2 bypasses it. With reversed lines every level-3
// routine prefetches the next source line.
#include <cstdint>

#include "yuvfilter/kernels/level_kit.h"
#include "yuvfilter/kernels/simd_sse2.h"

namespace prism {
namespace {

using Sse2Kit = simd::LevelKit<simd::Sse2, simd::PlainStores, simd::Prefetch::kNextLine, simd::BlockCopy<simd::Sse2, simd::PlainStores>>;
using Sse2AlignedKit = simd::LevelKit<simd::Sse2, simd::AlignedStores, simd::Prefetch::kNextLine, simd::BlockCopy<simd::Sse2, simd::AlignedStores>>;

bool Aligned16(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 16 == 0; }

// The level-2 routine comes from the level-2 file, built for the 8-byte registers alone.
template <Output Out>
void UyvyAligned(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, std::int32_t height) {
  const bool whole_blocks = !LinesReversed<Input::Uyvy, Out>(height) || width % simd::Sse2::kBytes == 0;
  if (Aligned16(src) && Aligned16(dst) && whole_blocks) {
    Sse2AlignedKit::Packed<Input::Uyvy, Out>(src, dst, width, height);
  } else {
    static const FrameRoutine level2 = MmxStreamRoutine(Input::Uyvy, Out);
    level2(src, dst, width, height);
  }
}

constexpr RoutineEntry kSse2[] = {
    {Input::Uyvy, Output::Rgb32, UyvyAligned<Output::Rgb32>},
    {Input::Uyvy, Output::Rgb24, UyvyAligned<Output::Rgb24>},
    {Input::Uyvy, Output::Rgb8, UyvyAligned<Output::Rgb8>},
    {Input::Uyvy, Output::Y800, UyvyAligned<Output::Y800>},
    {Input::Y800, Output::Rgb32, Sse2Kit::Packed<Input::Y800, Output::Rgb32>},
    {Input::Y800, Output::Rgb8, Sse2Kit::Copy<Input::Y800, Output::Rgb8>},
    {Input::Iyu1, Output::Rgb32, Sse2Kit::Packed<Input::Iyu1, Output::Rgb32>},
    {Input::Iyu2, Output::Rgb32, Sse2Kit::Packed<Input::Iyu2, Output::Rgb32>},
};

}  // namespace

FrameRoutine Sse2Routine(Input in, Output out) { return FindRoutine(kSse2, in, out); }

}  // namespace prism
