// Decoding one captured camera frame (YUYV, 1280x720): our decoder (libyuv's row to 32-bit RGB)
// beside libyuv to R,G,B bytes (YUY2 to ARGB, then ARGB to RAW) and FFmpeg's swscale (direct
// YUYV422 to RGB24), in one run. Ratios: see README.md.
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <QImage>
#include <cstdint>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "app/video/v4l2/frame_decoder.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

std::vector<std::uint8_t> CameraFrame() {
  // YUYV holds two bytes per pixel: 1280 × 720 × 2 = 1,843,200 bytes.
  std::vector<std::uint8_t> yuyv(std::size_t(kWidth) * kHeight * 2);
  std::uint32_t seed = 12345;
  for (auto& b : yuyv) {
    // A fixed-seed linear congruential generator gives the same frame on every run; the top byte
    // modulo 220 plus 16 keeps each value within 16 to 235.
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(16 + (seed >> 24) % 220);
  }
  return yuyv;
}

void BM_Xylomet_DecodeFrame(benchmark::State& state) {
  const auto yuyv = CameraFrame();
  // The QImage is reused across iterations, so after the first decode the timing excludes its
  // allocation.
  QImage out;
  for (auto _ : state) {
    DecodeFrame(PixelLayout::YUYV, yuyv.data(), yuyv.size(), kWidth, kHeight, kWidth * 2, out);
    benchmark::DoNotOptimize(out.constBits());
  }
  // All three benchmarks count input bytes, so their rates compare on the same 1.8 MB per frame.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(yuyv.size()));
}

void BM_Libyuv_YUY2ToARGBToRAW(benchmark::State& state) {
  const auto yuyv = CameraFrame();
  // The intermediate ARGB buffer is allocated once outside the loop; the libyuv path is two full
  // passes over the frame.
  std::vector<std::uint8_t> argb(std::size_t(kWidth) * kHeight * 4);
  std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
  for (auto _ : state) {
    libyuv::YUY2ToARGB(yuyv.data(), kWidth * 2, argb.data(), kWidth * 4, kWidth, kHeight);
    libyuv::ARGBToRAW(argb.data(), kWidth * 4, rgb.data(), kWidth * 3, kWidth, kHeight);
    benchmark::DoNotOptimize(rgb.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(yuyv.size()));
}

void BM_Swscale_YUYV422ToRGB24(benchmark::State& state) {
  const auto yuyv = CameraFrame();
  std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
  // Equal source and destination sizes with point sampling make this a pure format conversion, and
  // the context is built outside the timed loop.
  SwsContext* ctx = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUYV422, kWidth, kHeight,
                                   AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
  const std::uint8_t* src[] = {yuyv.data()};
  const int srcStride[] = {kWidth * 2};
  std::uint8_t* dst[] = {rgb.data()};
  const int dstStride[] = {kWidth * 3};
  for (auto _ : state) {
    sws_scale(ctx, src, srcStride, 0, kHeight, dst, dstStride);
    benchmark::DoNotOptimize(rgb.data());
  }
  sws_freeContext(ctx);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(yuyv.size()));
}

BENCHMARK(BM_Xylomet_DecodeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Libyuv_YUY2ToARGBToRAW)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Swscale_YUYV422ToRGB24)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
