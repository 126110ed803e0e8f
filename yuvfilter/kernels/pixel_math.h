#pragma once
// The arithmetic of one pixel, shared by the plain routines and by the tails of the SIMD ones.
#include <algorithm>
#include <cstdint>

namespace prism {

struct Rgb {
  std::uint8_t r, g, b;
};

constexpr std::uint8_t Clamp255(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// Fixed point in 1/64 steps: 88/64 = 1.375, 22/64 = 0.34375, 45/64 = 0.703125, 111/64 = 1.734375.
// Y enters without offset; every intermediate fits in a signed 16-bit lane (largest 30417), and
// the shift floors like an arithmetic right shift.
struct YuvCoefficients {
  static constexpr int kRedV = 88;
  static constexpr int kGreenU = 22;
  static constexpr int kGreenV = 45;
  static constexpr int kBlueU = 111;
  static constexpr int kShift = 6;
};

constexpr Rgb YuvToRgbFixed(int y, int u, int v) {
  const int u1 = u - 128, v1 = v - 128, y64 = y << YuvCoefficients::kShift;
  return {Clamp255((y64 + YuvCoefficients::kRedV * v1) >> YuvCoefficients::kShift),
          Clamp255((y64 - YuvCoefficients::kGreenU * u1 - YuvCoefficients::kGreenV * v1) >> YuvCoefficients::kShift),
          Clamp255((y64 + YuvCoefficients::kBlueU * u1) >> YuvCoefficients::kShift)};
}

// Limits to 0..255 and truncates toward zero.
inline std::uint8_t LimitTruncate(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return static_cast<std::uint8_t>(v);
}

// Luma weights in single precision, summed in double precision.
inline std::uint8_t GreyFromRgbFloat(int r, int g, int b) {
  return LimitTruncate(double(0.299f) * r + double(0.587f) * g + double(0.114f) * b);
}

// The plain routines' grey of a YUV pixel: a floating-point RGB first (red and green rounded to
// single precision), then the luma weights.
inline std::uint8_t GreyFromYuvFloat(int y, int u, int v) {
  const double u1 = u - 128, v1 = v - 128;
  const float red = static_cast<float>(y + double(1.370705f) * v1);
  const float green = static_cast<float>(y - double(0.698001f) * v1 - double(0.337633f) * u1);
  const double blue = y + double(1.732446f) * u1;
  return GreyFromRgbFloat(LimitTruncate(red), LimitTruncate(green), LimitTruncate(blue));
}

// 38/128, 75/128 and 15/128, each product shifted before the sum (white gives 253).
struct GreyCoefficients {
  static constexpr int kRed = 38;
  static constexpr int kGreen = 75;
  static constexpr int kBlue = 15;
  static constexpr int kShift = 7;
};

constexpr std::uint8_t GreyFromRgbFixed(int r, int g, int b) {
  return static_cast<std::uint8_t>(((GreyCoefficients::kRed * r) >> GreyCoefficients::kShift) +
                                   ((GreyCoefficients::kGreen * g) >> GreyCoefficients::kShift) +
                                   ((GreyCoefficients::kBlue * b) >> GreyCoefficients::kShift));
}

// 10-bit grey, high byte first, to 8 bits. The plain form masks the high byte to its two valid
// bits; the SIMD form saturates instead (same result for every valid pixel).
constexpr std::uint8_t Ygb1Masked(int hi, int lo) { return static_cast<std::uint8_t>((hi & 3) * 64 + (lo >> 2)); }
constexpr std::uint8_t Ygb1Saturated(int hi, int lo) { return Clamp255((hi * 64) | (lo >> 2)); }

constexpr std::uint16_t PackRgb565(Rgb c) {
  return static_cast<std::uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3);
}
constexpr std::uint16_t PackRgb555(Rgb c) {
  return static_cast<std::uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
}

}  // namespace prism
