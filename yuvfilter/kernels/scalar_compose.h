#pragma once
// Plain per-pixel readers and writers, composed into line routines. With PlainFlavour they are the
// level-0 routines; with FixedFlavour they finish the SIMD routines' lines bit for bit.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "yuvfilter/kernels/formats.h"
#include "yuvfilter/kernels/pixel_math.h"

namespace prism {

// Where the plain routines and the SIMD routines differ (see pixel_math.h).
struct PlainFlavour {
  static constexpr bool kPlain = true;
};
struct FixedFlavour {
  static constexpr bool kPlain = false;
};

enum class PixelKind { Yuv, Grey, Rgb };

struct YuvPixel {
  int y, u, v;
};

template <Input In, class Flavour>
struct ScalarReader;

template <class Flavour>
struct ScalarReader<Input::Uyvy, Flavour> {
  static constexpr PixelKind kKind = PixelKind::Yuv;
  static YuvPixel Read(const std::uint8_t* s, std::size_t i) {
    const std::uint8_t* p = s + (i / 2) * 4;
    return {p[1 + 2 * (i & 1)], p[0], p[2]};
  }
};

template <class Flavour>
struct ScalarReader<Input::Yuy2, Flavour> {
  static constexpr PixelKind kKind = PixelKind::Yuv;
  static YuvPixel Read(const std::uint8_t* s, std::size_t i) {
    const std::uint8_t* p = s + (i / 2) * 4;
    return {p[2 * (i & 1)], p[1], p[3]};
  }
};

template <class Flavour>
struct ScalarReader<Input::Iyu1, Flavour> {
  static constexpr PixelKind kKind = PixelKind::Yuv;
  static YuvPixel Read(const std::uint8_t* s, std::size_t i) {
    static constexpr int kLuma[4] = {1, 2, 4, 5};  // U Y0 Y1 V Y2 Y3
    const std::uint8_t* p = s + (i / 4) * 6;
    return {p[kLuma[i & 3]], p[0], p[3]};
  }
};

template <class Flavour>
struct ScalarReader<Input::Iyu2, Flavour> {
  static constexpr PixelKind kKind = PixelKind::Yuv;
  static YuvPixel Read(const std::uint8_t* s, std::size_t i) {
    const std::uint8_t* p = s + i * 3;
    return {p[1], p[0], p[2]};
  }
};

template <class Flavour>
struct ScalarReader<Input::Y800, Flavour> {
  static constexpr PixelKind kKind = PixelKind::Grey;
  static int Read(const std::uint8_t* s, std::size_t i) { return s[i]; }
};

template <class Flavour>
struct ScalarReader<Input::Ygb0, Flavour> {
  static constexpr PixelKind kKind = PixelKind::Grey;
  static int Read(const std::uint8_t* s, std::size_t i) { return s[2 * i]; }
};

template <class Flavour>
struct ScalarReader<Input::Ygb1, Flavour> {
  static constexpr PixelKind kKind = PixelKind::Grey;
  static int Read(const std::uint8_t* s, std::size_t i) {
    return Flavour::kPlain ? Ygb1Masked(s[2 * i], s[2 * i + 1]) : Ygb1Saturated(s[2 * i], s[2 * i + 1]);
  }
};

template <class Flavour>
struct ScalarReader<Input::Rgb32, Flavour> {
  static constexpr PixelKind kKind = PixelKind::Rgb;
  static Rgb Read(const std::uint8_t* s, std::size_t i) { return {s[4 * i + 2], s[4 * i + 1], s[4 * i]}; }
};

template <class Flavour>
struct ScalarReader<Input::Rgb24, Flavour> {
  static constexpr PixelKind kKind = PixelKind::Rgb;
  static Rgb Read(const std::uint8_t* s, std::size_t i) { return {s[3 * i + 2], s[3 * i + 1], s[3 * i]}; }
};

// What one source pixel becomes: a colour (with the fourth RGB32 byte and the RGB555 top bit,
// which depend on the flavour) or a grey level.
struct ColourPixel {
  Rgb c;
  std::uint8_t fourth;
  std::uint16_t top_bit;
};

template <class Flavour>
ColourPixel ToColour(YuvPixel p) {
  Rgb c = YuvToRgbFixed(p.y, p.u, p.v);
  return {c, c.r, 0};
}
template <class Flavour>
ColourPixel ToColour(int grey) {
  const auto g = static_cast<std::uint8_t>(grey);
  return {{g, g, g}, Flavour::kPlain ? std::uint8_t{255} : g, Flavour::kPlain ? std::uint16_t{0x8000} : std::uint16_t{0}};
}

// The floating-point formulas stay out of the SIMD files, which are built without SSE2.
template <class Flavour>
std::uint8_t ToGrey(YuvPixel p) {
  if constexpr (Flavour::kPlain)
    return GreyFromYuvFloat(p.y, p.u, p.v);
  else
    return static_cast<std::uint8_t>(p.y);
}
template <class Flavour>
std::uint8_t ToGrey(int grey) {
  return static_cast<std::uint8_t>(grey);
}
template <class Flavour>
std::uint8_t ToGrey(Rgb c) {
  if constexpr (Flavour::kPlain)
    return GreyFromRgbFloat(c.r, c.g, c.b);
  else
    return GreyFromRgbFixed(c.r, c.g, c.b);
}

inline void Store16(std::uint8_t* d, std::uint16_t w) {
  d[0] = static_cast<std::uint8_t>(w);
  d[1] = static_cast<std::uint8_t>(w >> 8);
}

template <Output Out, class Flavour, class Pixel>
void WritePixel(std::uint8_t* d, std::size_t i, Pixel p) {
  if constexpr (OutputIsGrey(Out)) {
    d[i] = ToGrey<Flavour>(p);
  } else {
    const ColourPixel c = ToColour<Flavour>(p);
    if constexpr (Out == Output::Rgb32) {
      std::uint8_t* q = d + 4 * i;
      q[0] = c.c.b, q[1] = c.c.g, q[2] = c.c.r, q[3] = c.fourth;
    } else if constexpr (Out == Output::Rgb24) {
      std::uint8_t* q = d + 3 * i;
      q[0] = c.c.b, q[1] = c.c.g, q[2] = c.c.r;
    } else if constexpr (Out == Output::Rgb565) {
      Store16(d + 2 * i, PackRgb565(c.c));
    } else {
      Store16(d + 2 * i, static_cast<std::uint16_t>(PackRgb555(c.c) | c.top_bit));
    }
  }
}

// Pixels [first, end) of a packed line (or of a whole frame taken as one run).
template <Input In, Output Out, class Flavour>
void ScalarPackedRow(const std::uint8_t* s, std::uint8_t* d, std::size_t first, std::size_t end) {
  for (std::size_t i = first; i < end; ++i) WritePixel<Out, Flavour>(d, i, ScalarReader<In, Flavour>::Read(s, i));
}

// Pixels [first, end) of a planar line; chroma by nearest sample.
template <Input In, Output Out, class Flavour>
void ScalarPlanarRow(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v, std::uint8_t* d,
                     std::size_t first, std::size_t end) {
  constexpr std::size_t kDiv = ChromaDivisor(In);
  for (std::size_t i = first; i < end; ++i)
    WritePixel<Out, Flavour>(d, i, YuvPixel{y[i], u[i / kDiv], v[i / kDiv]});
}

inline void PlainCopy(const std::uint8_t* s, std::uint8_t* d, std::size_t bytes) { std::memcpy(d, s, bytes); }

}  // namespace prism
