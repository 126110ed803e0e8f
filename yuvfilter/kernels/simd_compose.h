#pragma once
// SIMD routines composed from a source reader per input format and a destination writer per
// output format, over a register type (simd::Mmx or simd::Sse2) and a store kind. One step covers
// S::kBytes pixels: two halves of S::kBytes / 2 pixels in 16-bit lanes. The remainder of a run
// that is shorter than a step is finished by the plain fixed-point pixel code, so every width is
// converted completely and no load or store passes the end of a frame.
#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "yuvfilter/kernels/formats.h"
#include "yuvfilter/kernels/frame_driver.h"
#include "yuvfilter/kernels/pixel_math.h"
#include "yuvfilter/kernels/scalar_compose.h"

namespace prism::simd {

// ---- store kinds -------------------------------------------------------------------------------

struct PlainStores {
  template <class S> static void Put(std::uint8_t* p, typename S::V v) { S::StorePlain(p, v); }
  static void Done() {}
};

// Aligned stores of whole registers (the caller guarantees the alignment).
struct AlignedStores {
  template <class S> static void Put(std::uint8_t* p, typename S::V v) { S::StoreAligned(p, v); }
  static void Done() {}
};

// Cache-bypassing stores; the closing fence makes the frame visible before it is handed on.
struct StreamStores {
  template <class S> static void Put(std::uint8_t* p, typename S::V v) { S::StoreStream(p, v); }
  static void Done() { _mm_sfence(); }
};

// ---- source readers ----------------------------------------------------------------------------

// One step of YUV pixels in 16-bit lanes: luma per pixel in two halves; chroma either per pixel
// (two halves) or, for 4:2:2-like layouts, once per pixel pair in u[0] / v[0], so the chroma
// arithmetic runs once for both pixels of a pair.
template <class S>
struct YuvStep {
  typename S::V y[2], u[2], v[2];
};

// Packed 4:2:2 with the luma in the high (UYVY) or low (YUY2) byte of every 16-bit word.
template <class S, bool kLumaHigh>
struct Packed422Reader {
  static constexpr PixelKind kKind = PixelKind::Yuv;
  static constexpr bool kChromaPerPair = true;
  static constexpr std::size_t kSrcBytes = 2 * S::kBytes;
  using V = typename S::V;
  static V Luma(V x) { return kLumaHigh ? S::template Srl16<8>(x) : S::And(x, S::Set16(0x00FF)); }
  static V Chroma(V x) { return kLumaHigh ? S::And(x, S::Set16(0x00FF)) : S::template Srl16<8>(x); }  // U V U V
  static void Read(const std::uint8_t* s, YuvStep<S>& step) {
    const V x0 = S::Load(s), x1 = S::Load(s + S::kBytes);
    step.y[0] = Luma(x0), step.y[1] = Luma(x1);
    const V c0 = Chroma(x0), c1 = Chroma(x1), low = S::Set32(0x0000FFFF);
    step.u[0] = S::PackS32(S::And(c0, low), S::And(c1, low));
    step.v[0] = S::PackS32(S::template Srl32<16>(c0), S::template Srl32<16>(c1));
  }
};

constexpr int Log2(int n) { return n <= 1 ? 0 : 1 + Log2(n / 2); }

// Three interleaved channels (c0 c1 c2 c0 c1 c2 ...) of bytes or 16-bit words in three registers,
// split into one register per channel: log2(elements per register) rounds, each interleaving the
// lower halves of the registers with the upper halves of their neighbours moved down. With
// kShiftBytes a quarter of the register, the data fill only the lower halves (half the elements).
template <class S, bool kWords, int kShiftBytes>
void Deinterleave3(typename S::V& x0, typename S::V& x1, typename S::V& x2) {
  constexpr int kElements = 2 * kShiftBytes / (kWords ? 2 : 1);
  for (int round = 0; round < Log2(kElements); ++round) {
    const auto unpack = [](typename S::V a, typename S::V b) { return kWords ? S::UnpackLo16(a, b) : S::UnpackLo8(a, b); };
    const typename S::V t0 = unpack(x0, S::template ShrBytes<kShiftBytes>(x1));
    const typename S::V t1 = unpack(S::template ShrBytes<kShiftBytes>(x0), x2);
    const typename S::V t2 = unpack(x1, S::template ShrBytes<kShiftBytes>(x2));
    x0 = t0, x1 = t1, x2 = t2;
  }
}

// IYU2: U, Y, V bytes per pixel; a step's 3 registers hold three interleaved byte channels.
template <class S>
struct Iyu2Reader {
  static constexpr PixelKind kKind = PixelKind::Yuv;
  static constexpr bool kChromaPerPair = false;
  static constexpr std::size_t kSrcBytes = 3 * S::kBytes;
  static void Read(const std::uint8_t* s, YuvStep<S>& step) {
    typename S::V u = S::Load(s), y = S::Load(s + S::kBytes), v = S::Load(s + 2 * S::kBytes);
    Deinterleave3<S, false, S::kBytes / 2>(u, y, v);
    const typename S::V zero = S::Zero();
    step.y[0] = S::UnpackLo8(y, zero), step.y[1] = S::UnpackHi8(y, zero);
    step.u[0] = S::UnpackLo8(u, zero), step.u[1] = S::UnpackHi8(u, zero);
    step.v[0] = S::UnpackLo8(v, zero), step.v[1] = S::UnpackHi8(v, zero);
  }
};

// IYU1: U Y0 Y1 V Y2 Y3 per group of 4 pixels, taken as three channels of 16-bit words
// (U Y0), (Y1 V), (Y2 Y3); a step of S::kBytes pixels is 1.5 registers, read as three halves.
template <class S>
struct Iyu1Reader {
  static constexpr PixelKind kKind = PixelKind::Yuv;
  static constexpr bool kChromaPerPair = true;
  static constexpr std::size_t kSrcBytes = 3 * S::kBytes / 2;
  static void Read(const std::uint8_t* s, YuvStep<S>& step) {
    using V = typename S::V;
    V uy = S::LoadHalf(s), yv = S::LoadHalf(s + S::kBytes / 2), yy = S::LoadHalf(s + S::kBytes);
    Deinterleave3<S, true, S::kBytes / 4>(uy, yv, yy);
    const V low = S::Set16(0x00FF);
    const V y01 = S::UnpackLo16(S::template Srl16<8>(uy), S::And(yv, low));
    const V y23 = S::UnpackLo16(S::And(yy, low), S::template Srl16<8>(yy));
    step.y[0] = S::UnpackLo32(y01, y23), step.y[1] = S::UnpackHi32(y01, y23);
    const V u = S::And(uy, low), v = S::template Srl16<8>(yv);
    step.u[0] = S::UnpackLo16(u, u), step.v[0] = S::UnpackLo16(v, v);
  }
};

// Planar luma; chroma one lane per pixel pair (each YVU9 sample serves two pairs).
template <class S, Input In>
struct PlanarReader {
  static constexpr bool kChromaPerPair = true;
  static constexpr std::size_t kDiv = ChromaDivisor(In);
  static typename S::V PairLanes(const std::uint8_t* c) {
    const typename S::V zero = S::Zero();
    typename S::V bytes = S::LoadLow(c, static_cast<int>(S::kBytes / kDiv));
    if constexpr (kDiv == 4) bytes = S::UnpackLo8(bytes, bytes);
    return S::UnpackLo8(bytes, zero);
  }
  static void Read(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v, std::size_t x,
                   YuvStep<S>& step) {
    const typename S::V zero = S::Zero();
    const typename S::V luma = S::Load(y + x);
    step.y[0] = S::UnpackLo8(luma, zero), step.y[1] = S::UnpackHi8(luma, zero);
    step.u[0] = PairLanes(u + x / kDiv), step.v[0] = PairLanes(v + x / kDiv);
  }
};

// Grey readers deliver S::kBytes grey bytes per step.
template <class S>
struct Y800Reader {
  static constexpr PixelKind kKind = PixelKind::Grey;
  static constexpr std::size_t kSrcBytes = S::kBytes;
  static typename S::V Read(const std::uint8_t* s) { return S::Load(s); }
};

// (high byte x 64) OR (low byte >> 2), saturated to 255.
template <class S>
struct Ygb1Reader {
  static constexpr PixelKind kKind = PixelKind::Grey;
  static constexpr std::size_t kSrcBytes = 2 * S::kBytes;
  static typename S::V Half(typename S::V x) {
    const typename S::V hi = S::And(x, S::Set16(0x00FF));  // the first byte is the low half of the word
    return S::Or(S::template Sll16<6>(hi), S::template Srl16<10>(x));
  }
  static typename S::V Read(const std::uint8_t* s) {
    return S::PackUs16(Half(S::Load(s)), Half(S::Load(s + S::kBytes)));
  }
};

// RGB32 to the fixed-point grey (38 R >> 7) + (75 G >> 7) + (15 B >> 7).
template <class S>
struct Rgb32GreyReader {
  static constexpr PixelKind kKind = PixelKind::Grey;
  static constexpr std::size_t kSrcBytes = 4 * S::kBytes;
  using V = typename S::V;
  // One channel of two registers of 32-bit pixels as 16-bit lanes.
  template <int kShift>
  static V Channel(V a, V b) {
    const V mask = S::Set32(0xFF);
    return S::PackS32(S::And(S::template Srl32<kShift>(a), mask), S::And(S::template Srl32<kShift>(b), mask));
  }
  static V Half(V a, V b) {
    constexpr int kShift = GreyCoefficients::kShift;
    const V r = S::template Srl16<kShift>(S::Mul16(Channel<16>(a, b), S::Set16(GreyCoefficients::kRed)));
    const V g = S::template Srl16<kShift>(S::Mul16(Channel<8>(a, b), S::Set16(GreyCoefficients::kGreen)));
    const V bl = S::template Srl16<kShift>(S::Mul16(Channel<0>(a, b), S::Set16(GreyCoefficients::kBlue)));
    return S::Add16(S::Add16(r, g), bl);
  }
  static V Read(const std::uint8_t* s) {
    constexpr int B = S::kBytes;
    return S::PackUs16(Half(S::Load(s), S::Load(s + B)), Half(S::Load(s + 2 * B), S::Load(s + 3 * B)));
  }
};

template <class S, Input In> struct ReaderFor;
template <class S> struct ReaderFor<S, Input::Uyvy> { using T = Packed422Reader<S, true>; };
template <class S> struct ReaderFor<S, Input::Yuy2> { using T = Packed422Reader<S, false>; };
template <class S> struct ReaderFor<S, Input::Iyu1> { using T = Iyu1Reader<S>; };
template <class S> struct ReaderFor<S, Input::Iyu2> { using T = Iyu2Reader<S>; };
template <class S> struct ReaderFor<S, Input::Y800> { using T = Y800Reader<S>; };
template <class S> struct ReaderFor<S, Input::Ygb1> { using T = Ygb1Reader<S>; };
template <class S> struct ReaderFor<S, Input::Rgb32> { using T = Rgb32GreyReader<S>; };

// ---- the colour arithmetic ---------------------------------------------------------------------

// (64 Y + k C) >> 6 equals Y + ((k C) >> 6) because 64 Y is a whole multiple of 64, so the
// chroma terms are computed once per chroma lane and added to each pixel's luma.
template <class S>
struct ChromaTerms {
  typename S::V red, green, blue;
};

template <class S>
ChromaTerms<S> ComputeChromaTerms(typename S::V u, typename S::V v) {
  using K = YuvCoefficients;
  const typename S::V bias = S::Set16(128);
  const typename S::V u1 = S::Sub16(u, bias), v1 = S::Sub16(v, bias);
  return {S::template Sra16<K::kShift>(S::Mul16(v1, S::Set16(K::kRedV))),
          S::template Sra16<K::kShift>(
              S::Add16(S::Mul16(u1, S::Set16(-K::kGreenU)), S::Mul16(v1, S::Set16(-K::kGreenV)))),
          S::template Sra16<K::kShift>(S::Mul16(u1, S::Set16(K::kBlueU)))};
}

// ---- destination writers (take S::kBytes pixels as clamped bytes) -------------------------------

template <class S>
struct Rgb32Writer {
  static constexpr std::size_t kDstBytes = 4 * S::kBytes;
  template <class Stores>
  static void Put(std::uint8_t* d, typename S::V r, typename S::V g, typename S::V b) {
    constexpr int B = S::kBytes;
    const auto bg_lo = S::UnpackLo8(b, g), bg_hi = S::UnpackHi8(b, g);
    const auto rr_lo = S::UnpackLo8(r, r), rr_hi = S::UnpackHi8(r, r);  // the fourth byte repeats red
    Stores::template Put<S>(d, S::UnpackLo16(bg_lo, rr_lo));
    Stores::template Put<S>(d + B, S::UnpackHi16(bg_lo, rr_lo));
    Stores::template Put<S>(d + 2 * B, S::UnpackLo16(bg_hi, rr_hi));
    Stores::template Put<S>(d + 3 * B, S::UnpackHi16(bg_hi, rr_hi));
  }
};

// Builds the four RGB32 registers, squeezes each to 3 bytes per pixel (K bytes) and stitches them
// into three full registers.
template <class S>
struct Rgb24Writer {
  static constexpr std::size_t kDstBytes = 3 * S::kBytes;
  template <class Stores>
  static void Put(std::uint8_t* d, typename S::V r, typename S::V g, typename S::V b) {
    constexpr int B = S::kBytes, K = 3 * B / 4;
    const auto bg_lo = S::UnpackLo8(b, g), bg_hi = S::UnpackHi8(b, g);
    const auto rr_lo = S::UnpackLo8(r, r), rr_hi = S::UnpackHi8(r, r);
    const auto c0 = S::Compact24(S::UnpackLo16(bg_lo, rr_lo)), c1 = S::Compact24(S::UnpackHi16(bg_lo, rr_lo));
    const auto c2 = S::Compact24(S::UnpackLo16(bg_hi, rr_hi)), c3 = S::Compact24(S::UnpackHi16(bg_hi, rr_hi));
    Stores::template Put<S>(d, S::Or(c0, S::template ShlBytes<K>(c1)));
    Stores::template Put<S>(d + B, S::Or(S::template ShrBytes<B - K>(c1), S::template ShlBytes<2 * K - B>(c2)));
    Stores::template Put<S>(d + 2 * B, S::Or(S::template ShrBytes<2 * (B - K)>(c2), S::template ShlBytes<3 * K - 2 * B>(c3)));
  }
};

// 16-bit pixels: red, green and blue kept to kRedBits/kGreenBits/5 bits.
template <class S, int kGreenBits>
struct Rgb16Writer {
  static constexpr std::size_t kDstBytes = 2 * S::kBytes;
  using V = typename S::V;
  static V Word(V r, V g, V b) {
    constexpr int kGreenMask = (0xFF << (8 - kGreenBits)) & 0xFF;
    const V red = S::template Sll16<kGreenBits + 5 - 3>(S::And(r, S::Set16(0xF8)));
    const V green = S::template Sll16<5 - (8 - kGreenBits)>(S::And(g, S::Set16(kGreenMask)));
    return S::Or(S::Or(red, green), S::template Srl16<3>(b));
  }
  template <class Stores>
  static void Put(std::uint8_t* d, V r, V g, V b) {
    const V zero = S::Zero();
    Stores::template Put<S>(d, Word(S::UnpackLo8(r, zero), S::UnpackLo8(g, zero), S::UnpackLo8(b, zero)));
    Stores::template Put<S>(d + S::kBytes, Word(S::UnpackHi8(r, zero), S::UnpackHi8(g, zero), S::UnpackHi8(b, zero)));
  }
};

template <class S>
struct GreyWriter {
  static constexpr std::size_t kDstBytes = S::kBytes;
  template <class Stores>
  static void Put(std::uint8_t* d, typename S::V grey) {
    Stores::template Put<S>(d, grey);
  }
};

template <class S, Output Out> struct WriterFor;
template <class S> struct WriterFor<S, Output::Rgb32> { using T = Rgb32Writer<S>; };
template <class S> struct WriterFor<S, Output::Rgb24> { using T = Rgb24Writer<S>; };
template <class S> struct WriterFor<S, Output::Rgb565> { using T = Rgb16Writer<S, 6>; };
template <class S> struct WriterFor<S, Output::Rgb555> { using T = Rgb16Writer<S, 5>; };
template <class S> struct WriterFor<S, Output::Rgb8> { using T = GreyWriter<S>; };
template <class S> struct WriterFor<S, Output::Y800> { using T = GreyWriter<S>; };

// ---- one step: reader, arithmetic, writer -------------------------------------------------------

template <class S, Output Out, class Stores, bool kChromaPerPair>
void EmitYuv(const YuvStep<S>& step, std::uint8_t* d) {
  using W = typename WriterFor<S, Out>::T;
  if constexpr (OutputIsGrey(Out)) {
    W::template Put<Stores>(d, S::PackUs16(step.y[0], step.y[1]));
  } else {
    ChromaTerms<S> half[2];
    if constexpr (kChromaPerPair) {
      const ChromaTerms<S> pairs = ComputeChromaTerms<S>(step.u[0], step.v[0]);
      half[0] = {S::UnpackLo16(pairs.red, pairs.red), S::UnpackLo16(pairs.green, pairs.green),
                 S::UnpackLo16(pairs.blue, pairs.blue)};
      half[1] = {S::UnpackHi16(pairs.red, pairs.red), S::UnpackHi16(pairs.green, pairs.green),
                 S::UnpackHi16(pairs.blue, pairs.blue)};
    } else {
      half[0] = ComputeChromaTerms<S>(step.u[0], step.v[0]);
      half[1] = ComputeChromaTerms<S>(step.u[1], step.v[1]);
    }
    // Clamping to 0..255 is the saturating pack.
    W::template Put<Stores>(d, S::PackUs16(S::Add16(step.y[0], half[0].red), S::Add16(step.y[1], half[1].red)),
                            S::PackUs16(S::Add16(step.y[0], half[0].green), S::Add16(step.y[1], half[1].green)),
                            S::PackUs16(S::Add16(step.y[0], half[0].blue), S::Add16(step.y[1], half[1].blue)));
  }
}

template <class S, Output Out, class Stores>
void EmitGrey(typename S::V grey, std::uint8_t* d) {
  using W = typename WriterFor<S, Out>::T;
  if constexpr (OutputIsGrey(Out))
    W::template Put<Stores>(d, grey);
  else
    W::template Put<Stores>(d, grey, grey, grey);
}

// A run of packed pixels: whole steps in registers, the rest with the plain fixed-point code.
template <class S, Input In, Output Out, class Stores>
void PackedRun(const std::uint8_t* s, std::uint8_t* d, std::size_t pixels) {
  using R = typename ReaderFor<S, In>::T;
  const std::size_t steps = pixels / S::kBytes;
  const std::uint8_t* sp = s;
  std::uint8_t* dp = d;
  for (std::size_t n = 0; n < steps; ++n, sp += R::kSrcBytes, dp += S::kBytes * OutputBytesPerPixel(Out)) {
    if constexpr (R::kKind == PixelKind::Yuv) {
      YuvStep<S> step;
      R::Read(sp, step);
      EmitYuv<S, Out, Stores, R::kChromaPerPair>(step, dp);
    } else {
      EmitGrey<S, Out, Stores>(R::Read(sp), dp);
    }
  }
  ScalarPackedRow<In, Out, FixedFlavour>(s, d, steps * S::kBytes, pixels);
}

// Level 2: before converting, prefetch (non-temporally) the 4096 source bytes about to be read.
template <class S, Input In, Output Out, class Stores>
void PrefetchedPackedRun(const std::uint8_t* s, std::uint8_t* d, std::size_t pixels) {
  constexpr std::size_t kChunkBytes = 4096;
  constexpr std::size_t kStepBytes = std::size_t{S::kBytes} * InputBitsPerPixel(In) / 8;
  constexpr std::size_t kChunkPixels = kChunkBytes / kStepBytes * S::kBytes;
  const std::size_t src_bytes = pixels * InputBitsPerPixel(In) / 8;
  std::size_t done = 0;
  while (done < pixels) {
    const std::size_t n = pixels - done < kChunkPixels ? pixels - done : kChunkPixels;
    const std::size_t first = done * InputBitsPerPixel(In) / 8;
    const std::size_t last = first + kChunkBytes < src_bytes ? first + kChunkBytes : src_bytes;
    for (std::size_t off = first; off < last; off += 64) _mm_prefetch(reinterpret_cast<const char*>(s + off), _MM_HINT_NTA);
    PackedRun<S, In, Out, Stores>(s + first, d + done * OutputBytesPerPixel(Out), n);
    done += n;
  }
}

// Lines converted last first read the source downward in memory, which the hardware prefetcher
// follows poorly; level 3 asks for the next line while it converts the current one.
template <class S, Input In, Output Out, class Stores>
void ReversedLinesWithPrefetch(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, std::int32_t height) {
  const std::size_t lines = LineCount(height);
  const std::size_t src_stride = std::size_t{width} * InputBitsPerPixel(In) / 8;
  const std::size_t dst_stride = std::size_t{width} * OutputBytesPerPixel(Out);
  for (std::size_t k = 0; k < lines; ++k) {
    const std::uint8_t* line = src + (lines - 1 - k) * src_stride;
    if (k + 1 < lines)
      for (std::size_t off = 0; off < src_stride; off += 64)
        _mm_prefetch(reinterpret_cast<const char*>(line - src_stride + off), _MM_HINT_T0);
    PackedRun<S, In, Out, Stores>(line, dst + k * dst_stride, width);
  }
}

enum class Prefetch {
  kNone,          // level 1
  kSourceChunks,  // level 2: the 4096 source bytes ahead, when lines keep their order
  kNextLine,      // level 3: the next source line, when lines are reversed
};

// Only the prefetch a level asks for is compiled into it: level 1 is built for processors that
// have MMX and no SSE, so no prefetch instruction may appear in its routines.
template <class S, Input In, Output Out, class Stores, Prefetch kPrefetch>
void PackedFrame(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, std::int32_t height) {
  const bool reversed = LinesReversed<In, Out>(height);
  if constexpr (kPrefetch == Prefetch::kSourceChunks) {
    if (!reversed)
      PrefetchedPackedRun<S, In, Out, Stores>(src, dst, std::size_t{width} * LineCount(height));
    else
      DrivePackedFrame<In, Out>(src, dst, width, height, PackedRun<S, In, Out, Stores>);
  } else if constexpr (kPrefetch == Prefetch::kNextLine) {
    if (reversed)
      ReversedLinesWithPrefetch<S, In, Out, Stores>(src, dst, width, height);
    else
      DrivePackedFrame<In, Out>(src, dst, width, height, PackedRun<S, In, Out, Stores>);
  } else {
    DrivePackedFrame<In, Out>(src, dst, width, height, PackedRun<S, In, Out, Stores>);
  }
  Stores::Done();
  S::Finish();
}

template <class S, Input In, Output Out, class Stores>
void PlanarRow(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v, std::uint8_t* d, std::size_t pixels) {
  const std::size_t steps = pixels / S::kBytes;
  YuvStep<S> step;
  for (std::size_t n = 0; n < steps; ++n) {
    PlanarReader<S, In>::Read(y, u, v, n * S::kBytes, step);
    EmitYuv<S, Out, Stores, true>(step, d + n * S::kBytes * OutputBytesPerPixel(Out));
  }
  ScalarPlanarRow<In, Out, FixedFlavour>(y, u, v, d, steps * S::kBytes, pixels);
}

template <class S, Input In, Output Out, class Stores>
void PlanarFrame(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, std::int32_t height) {
  DrivePlanarFrame<In, Out>(src, dst, width, height, PlanarRow<S, In, Out, Stores>);
  Stores::Done();
  S::Finish();
}

// ---- plane copies ------------------------------------------------------------------------------

template <class S, class Stores>
void Copy64(const std::uint8_t* s, std::uint8_t* d) {
  constexpr int kRegs = 64 / S::kBytes;
  typename S::V v[kRegs];
  for (int i = 0; i < kRegs; ++i) v[i] = S::Load(s + i * S::kBytes), S::Keep(v[i]);
  for (int i = 0; i < kRegs; ++i) Stores::template Put<S>(d + i * S::kBytes, v[i]);
}

// 64-byte blocks through the registers; the bytes after the last block with plain moves.
template <class S, class Stores>
void BlockCopy(const std::uint8_t* s, std::uint8_t* d, std::size_t bytes) {
  const std::size_t blocks = bytes / 64;
  for (std::size_t n = 0; n < blocks; ++n) Copy64<S, Stores>(s + 64 * n, d + 64 * n);
  PlainCopy(s + 64 * blocks, d + 64 * blocks, bytes - 64 * blocks);
}

// 4096-byte chunks, each prefetched before it is copied.
template <class S, class Stores>
void ChunkedCopy(const std::uint8_t* s, std::uint8_t* d, std::size_t bytes) {
  constexpr std::size_t kChunk = 4096;
  for (std::size_t off = 0; off < bytes; off += kChunk) {
    const std::size_t n = bytes - off < kChunk ? bytes - off : kChunk;
    for (std::size_t p = 0; p < n; p += 64) _mm_prefetch(reinterpret_cast<const char*>(s + off + p), _MM_HINT_NTA);
    BlockCopy<S, Stores>(s + off, d + off, n);
  }
}

template <Input In, Output Out, auto kCopy, class Stores, class S>
void PlaneCopyFrame(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, std::int32_t height) {
  DrivePlaneCopy<In, Out>(src, dst, width, height, kCopy);
  Stores::Done();
  S::Finish();
}

}  // namespace prism::simd
