// Level 0: plain C++ routines. They double as the reference for the SIMD levels, except where the
// plain arithmetic deliberately differs (floating-point grey, opaque fourth byte, RGB555 top bit).
#include "yuvfilter/kernels/frame_driver.h"
#include "yuvfilter/kernels/routines.h"
#include "yuvfilter/kernels/scalar_compose.h"

namespace prism {
namespace {

// Hands each run from DrivePackedFrame, either the whole frame or one line when the lines are
// reversed, to ScalarPackedRow with PlainFlavour.
template <Input In, Output Out>
void PlainPacked(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, std::int32_t height) {
  DrivePackedFrame<In, Out>(src, dst, width, height, [](const std::uint8_t* s, std::uint8_t* d, std::size_t n) {
    ScalarPackedRow<In, Out, PlainFlavour>(s, d, 0, n);
  });
}

// Copies only the luma plane, so the chroma planes of I420 and YVU9 are never read. PlainCopy is
// also what DrivePlaneCopy uses for reversed lines that are not whole 64-byte blocks, so both
// branches do the same copy here.
template <Input In, Output Out>
void PlainPlaneCopy(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, std::int32_t height) {
  DrivePlaneCopy<In, Out>(src, dst, width, height, PlainCopy);
}

// Holds the 29 input and output pairs that have a level-0 routine. UYVY, YUY2, IYU1, IYU2, I420
// and YVU9 appear here only with grey outputs. Y800 to RGB8 is a plane copy because both formats
// use one byte per pixel. Their line orders differ for a positive height, since Y800 input starts
// at the top and RGB8 output at the bottom. So a height of 480 copies the 480 lines in mirrored
// order.
constexpr RoutineEntry kPlain[] = {
    {Input::Uyvy, Output::Y800, PlainPacked<Input::Uyvy, Output::Y800>},
    {Input::Y800, Output::Rgb32, PlainPacked<Input::Y800, Output::Rgb32>},
    {Input::Y800, Output::Rgb24, PlainPacked<Input::Y800, Output::Rgb24>},
    {Input::Y800, Output::Rgb565, PlainPacked<Input::Y800, Output::Rgb565>},
    {Input::Y800, Output::Rgb555, PlainPacked<Input::Y800, Output::Rgb555>},
    {Input::Y800, Output::Rgb8, PlainPlaneCopy<Input::Y800, Output::Rgb8>},
    {Input::Iyu1, Output::Y800, PlainPacked<Input::Iyu1, Output::Y800>},
    {Input::Iyu2, Output::Y800, PlainPacked<Input::Iyu2, Output::Y800>},
    {Input::Yuy2, Output::Y800, PlainPacked<Input::Yuy2, Output::Y800>},
    {Input::I420, Output::Rgb8, PlainPlaneCopy<Input::I420, Output::Rgb8>},
    {Input::I420, Output::Y800, PlainPlaneCopy<Input::I420, Output::Y800>},
    {Input::Yvu9, Output::Rgb8, PlainPlaneCopy<Input::Yvu9, Output::Rgb8>},
    {Input::Yvu9, Output::Y800, PlainPlaneCopy<Input::Yvu9, Output::Y800>},
    {Input::Ygb0, Output::Rgb32, PlainPacked<Input::Ygb0, Output::Rgb32>},
    {Input::Ygb0, Output::Rgb24, PlainPacked<Input::Ygb0, Output::Rgb24>},
    {Input::Ygb0, Output::Rgb565, PlainPacked<Input::Ygb0, Output::Rgb565>},
    {Input::Ygb0, Output::Rgb555, PlainPacked<Input::Ygb0, Output::Rgb555>},
    {Input::Ygb0, Output::Rgb8, PlainPacked<Input::Ygb0, Output::Rgb8>},
    {Input::Ygb0, Output::Y800, PlainPacked<Input::Ygb0, Output::Y800>},
    {Input::Ygb1, Output::Rgb32, PlainPacked<Input::Ygb1, Output::Rgb32>},
    {Input::Ygb1, Output::Rgb24, PlainPacked<Input::Ygb1, Output::Rgb24>},
    {Input::Ygb1, Output::Rgb565, PlainPacked<Input::Ygb1, Output::Rgb565>},
    {Input::Ygb1, Output::Rgb555, PlainPacked<Input::Ygb1, Output::Rgb555>},
    {Input::Ygb1, Output::Rgb8, PlainPacked<Input::Ygb1, Output::Rgb8>},
    {Input::Ygb1, Output::Y800, PlainPacked<Input::Ygb1, Output::Y800>},
    {Input::Rgb32, Output::Rgb8, PlainPacked<Input::Rgb32, Output::Rgb8>},
    {Input::Rgb32, Output::Y800, PlainPacked<Input::Rgb32, Output::Y800>},
    {Input::Rgb24, Output::Rgb8, PlainPacked<Input::Rgb24, Output::Rgb8>},
    {Input::Rgb24, Output::Y800, PlainPacked<Input::Rgb24, Output::Y800>},
};

}  // namespace

FrameRoutine PlainRoutine(Input in, Output out) { return FindRoutine(kPlain, in, out); }

// Levels 0 to 3 each pick their own table, and any other level gives a null routine.
FrameRoutine RoutineAt(int level, Input in, Output out) {
  switch (level) {
    case 0: return PlainRoutine(in, out);
    case 1: return MmxRoutine(in, out);
    case 2: return MmxStreamRoutine(in, out);
    case 3: return Sse2Routine(in, out);
    default: return nullptr;
  }
}

}  // namespace prism
