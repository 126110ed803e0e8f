#pragma once
// The frame layouts the routines read and write: how many bits a pixel takes, which line comes
// first in memory, and how big a whole frame is.
#include <cstddef>
#include <cstdint>

namespace prism {

enum class Input { Uyvy, Yuy2, Iyu1, Iyu2, I420, Yvu9, Y800, Ygb0, Ygb1, Rgb32, Rgb24 };
enum class Output { Rgb32, Rgb24, Rgb565, Rgb555, Rgb8, Y800 };

inline constexpr int kInputCount = 11;
inline constexpr int kOutputCount = 6;

// Source frames: YUV and grey inputs start with the top line, RGB inputs with the bottom line.
constexpr bool InputTopFirst(Input in) { return in != Input::Rgb32 && in != Input::Rgb24; }
constexpr bool InputIsPlanar(Input in) { return in == Input::I420 || in == Input::Yvu9; }

constexpr unsigned InputBitsPerPixel(Input in) {
  switch (in) {
    case Input::Uyvy: case Input::Yuy2: case Input::Ygb0: case Input::Ygb1: return 16;
    case Input::Iyu1: case Input::I420: return 12;
    case Input::Iyu2: case Input::Rgb24: return 24;
    case Input::Yvu9: return 9;
    case Input::Y800: return 8;
    case Input::Rgb32: return 32;
  }
  return 0;
}

constexpr unsigned OutputBytesPerPixel(Output out) {
  switch (out) {
    case Output::Rgb32: return 4;
    case Output::Rgb24: return 3;
    case Output::Rgb565: case Output::Rgb555: return 2;
    case Output::Rgb8: case Output::Y800: return 1;
  }
  return 0;
}

constexpr bool OutputIsGrey(Output out) { return out == Output::Rgb8 || out == Output::Y800; }

// A bitmap (every RGB output, RGB8 included) is bottom-up for a positive height; Y800 the other
// way round.
constexpr bool OutputTopFirst(Output out, std::int32_t height) {
  return out == Output::Y800 ? height > 0 : height < 0;
}

// Planar chroma planes are rounded up (the usual layout), so every luma line has a chroma line
// even when the height is not a multiple of the subsampling.
constexpr std::size_t ChromaDivisor(Input in) { return in == Input::I420 ? 2 : 4; }
constexpr std::size_t ChromaWidth(Input in, std::size_t width) { return width / ChromaDivisor(in); }
constexpr std::size_t ChromaLines(Input in, std::size_t lines) {
  return (lines + ChromaDivisor(in) - 1) / ChromaDivisor(in);
}

// Bytes a routine reads from the source frame. Luma-only outputs of planar inputs read the luma
// plane alone.
constexpr std::size_t InputFrameBytes(Input in, Output out, std::size_t width, std::size_t lines) {
  if (InputIsPlanar(in)) {
    std::size_t luma = width * lines;
    if (OutputIsGrey(out)) return luma;
    return luma + 2 * ChromaWidth(in, width) * ChromaLines(in, lines);
  }
  return width * lines * InputBitsPerPixel(in) / 8;
}

constexpr std::size_t OutputFrameBytes(Output out, std::size_t width, std::size_t lines) {
  return width * lines * OutputBytesPerPixel(out);
}

// Converts one whole frame: width in pixels, height of the output type (its sign gives the line
// order of the destination).
using FrameRoutine = void (*)(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, std::int32_t height);

}  // namespace prism
