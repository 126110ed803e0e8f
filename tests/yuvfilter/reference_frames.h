/*
 * Computes, pixel by pixel and with no code shared with the kernels, the destination a conversion
 * routine is expected to write for each input and output layout. It also provides a padded buffer
 * for checking that routines stay inside their region. ReadSource turns one picture pixel of any
 * input layout into YUV, RGB or a grey level. ReferenceFrame walks every destination line, maps it
 * to a picture row, converts with integer arithmetic or, when plain is set, the level-0 float
 * arithmetic, and packs the result. GuardedBuffer places a region at a chosen misalignment between
 * fill-byte guards, and FillRandom gives content that repeats for the same seed.
 */
#pragma once
// An independent, pixel-by-pixel statement of what every routine must produce, written from the
// frame layouts and formulas alone (no code shared with the kernels), plus guarded buffers.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "yuvfilter/kernels/formats.h"

namespace prism::testing {

struct RefYuv {
  int y, u, v;
};

// Rounds toward negative infinity, unlike integer division: -65 gives -2, not -1.
inline int FloorDiv64(int v) { return static_cast<int>(std::floor(v / 64.0)); }
inline int Clip(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
// Truncates rather than rounds inside the range, so 254.9 gives 254; anything at or below 0 gives
// 0 and anything at or above 255 gives 255.
inline int LimitTrunc(double v) { return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<int>(v); }

inline double FloatGrey(int r, int g, int b) { return double(0.299f) * r + double(0.587f) * g + double(0.114f) * b; }

// Source pixel (x, picture row r counted from the top) of a frame.
struct SourcePixel {
  bool is_yuv = false, is_rgb = false;
  RefYuv yuv{};
  int grey = 0;  // grey inputs
  int r = 0, g = 0, b = 0;
};

inline SourcePixel ReadSource(Input in, const std::uint8_t* f, std::size_t w, std::size_t lines, std::size_t x,
                              std::size_t row, bool plain, bool chroma_absent) {
  SourcePixel p;
  const std::size_t line = (in == Input::Rgb32 || in == Input::Rgb24) ? lines - 1 - row : row;
  switch (in) {
    case Input::Uyvy: {
      // Each 4 bytes hold two pixels sharing one U and one V, so pixel 5 reads the group starting
      // at byte 8 of its line.
      const std::uint8_t* q = f + line * w * 2 + (x / 2) * 4;
      p.is_yuv = true, p.yuv = {x % 2 ? q[3] : q[1], q[0], q[2]};
      break;
    }
    case Input::Yuy2: {
      const std::uint8_t* q = f + line * w * 2 + (x / 2) * 4;
      p.is_yuv = true, p.yuv = {x % 2 ? q[2] : q[0], q[1], q[3]};
      break;
    }
    case Input::Iyu1: {
      // Six bytes carry four pixels sharing U and V, so a line is w*3/2 bytes and pixel 6 lies in
      // the group starting at byte 6.
      const std::uint8_t* q = f + line * w * 3 / 2 + (x / 4) * 6;
      const int ys[4] = {q[1], q[2], q[4], q[5]};
      p.is_yuv = true, p.yuv = {ys[x % 4], q[0], q[3]};
      break;
    }
    case Input::Iyu2: {
      const std::uint8_t* q = f + (line * w + x) * 3;
      p.is_yuv = true, p.yuv = {q[1], q[0], q[2]};
      break;
    }
    case Input::I420:
    case Input::Yvu9: {
      const std::size_t d = in == Input::I420 ? 2 : 4;
      // Chroma planes are subsampled by d both ways; their width rounds down and their height
      // rounds up, so a 5-line I420 frame has 3 chroma rows.
      const std::size_t cw = w / d, ch = (lines + d - 1) / d;
      const std::uint8_t* first = f + w * lines;
      const std::uint8_t* second = first + cw * ch;
      const std::uint8_t* u = in == Input::I420 ? first : second;
      const std::uint8_t* v = in == Input::I420 ? second : first;
      // Luma-only outputs come with the luma plane alone (odd widths have no chroma column).
      const bool luma_only = chroma_absent || x / d >= cw;
      const std::size_t c = (line / d) * cw + x / d;
      // Missing chroma reads as 128, so u1 and v1 become 0 and the pixel converts to pure grey.
      p.is_yuv = true, p.yuv = {f[line * w + x], luma_only ? 128 : u[c], luma_only ? 128 : v[c]};
      break;
    }
    case Input::Y800: p.grey = f[line * w + x]; break;
    case Input::Ygb0: p.grey = f[(line * w + x) * 2]; break;
    case Input::Ygb1: {
      const int hi = f[(line * w + x) * 2], lo = f[(line * w + x) * 2 + 1];
      // hi=1, lo=0x80 gives 96 both ways; hi=5 gives 96 in plain mode, which keeps only hi's low
      // two bits, but 255 otherwise through the clamp.
      p.grey = plain ? (hi & 3) * 64 + (lo >> 2) : std::min(255, (hi * 64) | (lo >> 2));
      break;
    }
    case Input::Rgb32: {
      const std::uint8_t* q = f + (line * w + x) * 4;
      p.is_rgb = true, p.b = q[0], p.g = q[1], p.r = q[2];
      break;
    }
    case Input::Rgb24: {
      const std::uint8_t* q = f + (line * w + x) * 3;
      p.is_rgb = true, p.b = q[0], p.g = q[1], p.r = q[2];
      break;
    }
  }
  return p;
}

// The whole expected destination; plain = the level-0 arithmetic.
inline std::vector<std::uint8_t> ReferenceFrame(Input in, Output out, const std::uint8_t* src, std::uint32_t w,
                                                std::int32_t h, bool plain) {
  const std::size_t lines = static_cast<std::size_t>(std::abs(static_cast<long long>(h)));
  const std::size_t bpp = OutputBytesPerPixel(out);
  std::vector<std::uint8_t> dst(w * lines * bpp);
  // Y800 destinations run top first for a positive height; every other output runs top first only
  // for a negative height.
  const bool dst_top_first = out == Output::Y800 ? h > 0 : h < 0;
  for (std::size_t k = 0; k < lines; ++k) {
    const std::size_t row = dst_top_first ? k : lines - 1 - k;
    for (std::size_t x = 0; x < w; ++x) {
      const SourcePixel s = ReadSource(in, src, w, lines, x, row, plain, OutputIsGrey(out));
      int r, g, b, grey;
      if (s.is_yuv) {
        const int u1 = s.yuv.u - 128, v1 = s.yuv.v - 128;
        // Integer path: with u=v=128 every channel equals y, e.g. y=100 gives 6400/64 = 100 for r,
        // g and b.
        r = Clip(FloorDiv64(64 * s.yuv.y + 88 * v1));
        g = Clip(FloorDiv64(64 * s.yuv.y - 22 * u1 - 45 * v1));
        b = Clip(FloorDiv64(64 * s.yuv.y + 111 * u1));
        grey = s.yuv.y;
        // Plain grey output from packed YUV inputs goes from YUV to float RGB and back to grey,
        // truncating at each step, instead of copying y.
        if (plain && out == Output::Y800 && in != Input::I420 && in != Input::Yvu9) {
          const int fr = LimitTrunc(static_cast<float>(s.yuv.y + double(1.370705f) * v1));
          const int fg = LimitTrunc(static_cast<float>(s.yuv.y - double(0.698001f) * v1 - double(0.337633f) * u1));
          const int fb = LimitTrunc(s.yuv.y + double(1.732446f) * u1);
          grey = LimitTrunc(FloatGrey(fr, fg, fb));
        }
      } else if (s.is_rgb) {
        r = s.r, g = s.g, b = s.b;
        // Each product is shifted before the sum, so white 255,255,255 gives 75+149+29 = 253, not
        // 255.
        grey = plain ? LimitTrunc(FloatGrey(r, g, b)) : (38 * r >> 7) + (75 * g >> 7) + (15 * b >> 7);
      } else {
        r = g = b = grey = s.grey;
      }
      std::uint8_t* d = dst.data() + (k * w + x) * bpp;
      const bool grey_source = !s.is_yuv && !s.is_rgb;
      switch (out) {
        case Output::Rgb32:
          d[0] = static_cast<std::uint8_t>(b), d[1] = static_cast<std::uint8_t>(g), d[2] = static_cast<std::uint8_t>(r);
          // The fourth byte repeats red, except that grey sources in plain mode write 255.
          d[3] = static_cast<std::uint8_t>(plain && grey_source ? 255 : r);
          break;
        case Output::Rgb24:
          d[0] = static_cast<std::uint8_t>(b), d[1] = static_cast<std::uint8_t>(g), d[2] = static_cast<std::uint8_t>(r);
          break;
        case Output::Rgb565: {
          // Little-endian 5-6-5 word: white gives 31<<11 | 63<<5 | 31 = 0xFFFF.
          const int word = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
          d[0] = static_cast<std::uint8_t>(word), d[1] = static_cast<std::uint8_t>(word >> 8);
          break;
        }
        case Output::Rgb555: {
          // The top bit is set only for grey sources in plain mode.
          const int word = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3 | (plain && grey_source ? 0x8000 : 0);
          d[0] = static_cast<std::uint8_t>(word), d[1] = static_cast<std::uint8_t>(word >> 8);
          break;
        }
        case Output::Rgb8:
        case Output::Y800: d[0] = static_cast<std::uint8_t>(grey); break;
      }
    }
  }
  return dst;
}

// A byte region at a chosen offset from a 64-byte boundary, with guard bytes on both sides.
class GuardedBuffer {
 public:
  static constexpr std::size_t kGuard = 64;
  static constexpr std::uint8_t kFill = 0xA5;

  // The extra 128 bytes absorb up to 63 bytes of rounding plus misalign, so at least kGuard bytes
  // remain after the region while misalign is at most 65.
  GuardedBuffer(std::size_t size, std::size_t misalign) : size_(size), storage_(size + 2 * kGuard + 128, kFill) {
    auto base = reinterpret_cast<std::uintptr_t>(storage_.data()) + kGuard;
    // Moves past the leading guard, rounds up to a 64-byte boundary, then shifts by misalign.
    base = (base + 63) / 64 * 64 + misalign;
    offset_ = base - reinterpret_cast<std::uintptr_t>(storage_.data());
  }
  std::uint8_t* data() { return storage_.data() + offset_; }
  std::size_t size() const { return size_; }
  std::vector<std::uint8_t> Bytes() const {
    return {storage_.begin() + static_cast<long>(offset_), storage_.begin() + static_cast<long>(offset_ + size_)};
  }
  // Fails if any byte outside the region differs from kFill, which catches writes both before and
  // after it.
  bool GuardsIntact() const {
    for (std::size_t i = 0; i < storage_.size(); ++i)
      if ((i < offset_ || i >= offset_ + size_) && storage_[i] != kFill) return false;
    return true;
  }

 private:
  std::size_t size_;
  std::size_t offset_ = 0;
  std::vector<std::uint8_t> storage_;
};

inline void FillRandom(std::uint8_t* p, std::size_t n, std::uint32_t seed) {
  // The same seed always gives the same bytes, because mt19937's sequence is fixed by the
  // standard; only the low 8 bits of each output are kept.
  std::mt19937 rng(seed);
  for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(rng());
}

}  // namespace prism::testing
