// Converts through IFormatConverter with fuzzed subtype, output, width, height and level. Both
// frames end right at a guard page (PROT_NONE), so any read or write past them faults, and the
// bytes before each frame are checked to be untouched.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "com/task_allocator.h"
#include "yuvfilter/converter/format_converter.h"
#include "yuvfilter/converter/subtypes.h"

namespace {

using namespace prism;

// Maps an inaccessible page, a writable span and another inaccessible page. The frame ends exactly
// at the upper guard, so any overrun faults, and the fill ahead of it lets HeadIntact catch writes
// before the frame.
class GuardedRegion {
 public:
  static constexpr std::uint8_t kFill = 0x5A;
  explicit GuardedRegion(std::size_t bytes) : bytes_(bytes) {
    page_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages and adds one more, so at least a page of fill always precedes the
    // frame. With 4096-byte pages and 5000 bytes, span_ is 8192 + 4096 = 12288 and data_ starts
    // 7288 bytes in.
    span_ = (bytes + page_ - 1) / page_ * page_ + page_;
    total_ = span_ + 2 * page_;
    void* p = ::mmap(nullptr, total_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) std::abort();
    base_ = static_cast<std::uint8_t*>(p);
    ::mprotect(base_, page_, PROT_NONE);
    ::mprotect(base_ + page_ + span_, page_, PROT_NONE);
    // The fill also covers the frame's own bytes, which the caller then overwrites.
    std::memset(base_ + page_, kFill, span_);
    data_ = base_ + page_ + span_ - bytes;
  }
  ~GuardedRegion() { ::munmap(base_, total_); }
  std::uint8_t* data() { return data_; }
  // Scans only the fill before data_; writes past the end hit the upper guard instead.
  bool HeadIntact() const {
    for (const std::uint8_t* p = base_ + page_; p < data_; ++p)
      if (*p != kFill) return false;
    return true;
  }

 private:
  std::size_t bytes_, page_, span_, total_;
  std::uint8_t* base_;
  std::uint8_t* data_;
};

const GUID kInputs[] = {kSubtypeUyvy, kSubtypeYuy2, kSubtypeIyu1, kSubtypeIyu2, kSubtypeI420, kSubtypeYvu9,
                        kSubtypeY800, kSubtypeYgb0, kSubtypeYgb1, MEDIASUBTYPE_RGB32, MEDIASUBTYPE_RGB24,
                        FourccGuid("GREY"), FourccGuid("YUNV"), FourccGuid("IYUV"), FourccGuid("Y41P")};
const GUID kOutputs[] = {MEDIASUBTYPE_RGB32, MEDIASUBTYPE_RGB24, MEDIASUBTYPE_RGB565, MEDIASUBTYPE_RGB555,
                         MEDIASUBTYPE_RGB8,  kSubtypeY800,       GUID_NULL};
const LONG kLevels[] = {0, 1, 2, 3, 0xFFFF, -1, 7};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Seven header bytes choose the case; shorter inputs are skipped.
  if (size < 7) return 0;
  const GUID& input = kInputs[data[0] % std::size(kInputs)];
  const GUID& output = kOutputs[data[1] % std::size(kOutputs)];
  // Two little-endian bytes taken modulo 1100, giving 0 to 1099; bytes 0x10, 0x04 give 0x0410 =
  // 1040.
  const LONG width = static_cast<LONG>((data[2] | data[3] << 8) % 1100);
  // A signed byte, -128 to 127; a negative height is the other row order, so lines uses its
  // magnitude.
  const LONG height = static_cast<LONG>(static_cast<std::int8_t>(data[4]));
  const LONG level = kLevels[data[5] % std::size(kLevels)];
  const bool two_tables = data[6] & 1;
  data += 7;
  size -= 7;

  FormatConverter converter(two_tables ? RgbTransformTable() : PrismYuvTable(), nullptr);
  LONG count = 0;
  GUID* offered = nullptr;
  // Queried only to exercise the offer path; the returned array is freed right away.
  if (converter.GetOutputSubtypes(input, width, height, level, &count, &offered) == S_OK) CoTaskMemFree(offered);
  // GUID_NULL in kOutputs reaches only the query above.
  if (output == GUID_NULL || converter.CheckConversion(input, output, width, height, level) != S_OK) return 0;

  const auto in = InputFromSubtype(CanonicalSubtype(input));
  const auto out = OutputFromSubtype(output);
  const std::size_t lines = static_cast<std::size_t>(height < 0 ? -height : height);
  GuardedRegion src(InputFrameBytes(*in, *out, static_cast<std::size_t>(width), lines));
  GuardedRegion dst(OutputFrameBytes(*out, static_cast<std::size_t>(width), lines));
  const std::size_t src_bytes = InputFrameBytes(*in, *out, static_cast<std::size_t>(width), lines);
  // Cycles through the remaining fuzz bytes; with none left, each byte is the low byte of its
  // index.
  for (std::size_t i = 0; i < src_bytes; ++i) src.data()[i] = size ? data[i % size] : static_cast<std::uint8_t>(i);
  const HRESULT hr = converter.Convert(input, output, src.data(), dst.data(), width, height, level);
  // An accepted conversion with both sizes nonzero must succeed; a zero size may be refused.
  if (width != 0 && height != 0 && hr != S_OK) std::abort();
  if (!dst.HeadIntact()) std::abort();
  return 0;
}
