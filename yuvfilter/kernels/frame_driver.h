#pragma once
// Line order for every routine: destination lines are written from the first byte onward; a line
// comes from the same source line in memory order when both frames start with the same (top or
// bottom) line, otherwise from the mirrored one.
#include <cstddef>
#include <cstdint>

#include "yuvfilter/kernels/formats.h"
#include "yuvfilter/kernels/scalar_compose.h"

namespace prism {

constexpr std::size_t LineCount(std::int32_t height) {
  return height < 0 ? std::size_t{0u - static_cast<std::uint32_t>(height)} : static_cast<std::size_t>(height);
}

template <Input In, Output Out>
constexpr bool LinesReversed(std::int32_t height) {
  return InputTopFirst(In) != OutputTopFirst(Out, height);
}

// Packed inputs: without reversal the frame is one run of pixels (blocks over the whole frame,
// a tail only at its very end); with reversal every line is its own run.
//   run(src, dst, pixels)
template <Input In, Output Out, class Run>
void DrivePackedFrame(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, std::int32_t height, Run run) {
  const std::size_t lines = LineCount(height);
  if (!LinesReversed<In, Out>(height)) {
    run(src, dst, std::size_t{width} * lines);
    return;
  }
  const std::size_t src_stride = std::size_t{width} * InputBitsPerPixel(In) / 8;
  const std::size_t dst_stride = std::size_t{width} * OutputBytesPerPixel(Out);
  for (std::size_t k = 0; k < lines; ++k) run(src + (lines - 1 - k) * src_stride, dst + k * dst_stride, width);
}

// Planar inputs, line by line: luma line y uses chroma line y / 2 (I420) or y / 4 (YVU9).
//   row(y, u, v, dst, pixels)
template <Input In, Output Out, class Row>
void DrivePlanarFrame(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, std::int32_t height, Row row) {
  const std::size_t lines = LineCount(height);
  const std::size_t cw = ChromaWidth(In, width), ch = ChromaLines(In, lines);
  const std::uint8_t* first = src + std::size_t{width} * lines;
  const std::uint8_t* second = first + cw * ch;
  const std::uint8_t* u = In == Input::I420 ? first : second;  // YVU9 stores V before U
  const std::uint8_t* v = In == Input::I420 ? second : first;
  const bool reversed = LinesReversed<In, Out>(height);
  const std::size_t dst_stride = std::size_t{width} * OutputBytesPerPixel(Out);
  for (std::size_t k = 0; k < lines; ++k) {
    const std::size_t luma = reversed ? lines - 1 - k : k;
    const std::size_t chroma = (luma / ChromaDivisor(In)) * cw;
    row(src + luma * width, u + chroma, v + chroma, dst + k * dst_stride, std::size_t{width});
  }
}

// Luma-plane copies (grey outputs of planar and Y800 inputs). A reversed line that is not a
// whole number of 64-byte blocks is copied with plain moves.
//   copy(src, dst, bytes)
template <Input In, Output Out, class Copy>
void DrivePlaneCopy(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, std::int32_t height, Copy copy) {
  const std::size_t lines = LineCount(height);
  if (!LinesReversed<In, Out>(height)) {
    copy(src, dst, std::size_t{width} * lines);
    return;
  }
  for (std::size_t k = 0; k < lines; ++k) {
    const std::uint8_t* s = src + (lines - 1 - k) * width;
    if (width % 64 == 0)
      copy(s, dst + k * width, std::size_t{width});
    else
      PlainCopy(s, dst + k * width, width);
  }
}

}  // namespace prism
