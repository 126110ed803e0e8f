/*
 * Bundles one level's choices (register type, store kind, prefetch mode and plane-copy function)
 * into variable templates that name ready frame routines, and lays out the MMX levels' shared
 * (input, output) table over any such kit. A level file instantiates LevelKit with its choices,
 * then either lists entries by hand or takes MmxTable<Kit, ...>::kEntries and hands the array to
 * FindRoutine, which returns the routine of the first matching entry. Each routine a kit yields
 * ends its frame with the store kind's Done and the register type's Finish, so stream stores are
 * fenced before the frame is handed on.
 */
#pragma once
// One level's building blocks: its register type, store kind, prefetch and plane copy. The level
// files list which pair is built from which block.
#include "yuvfilter/kernels/routines.h"
#include "yuvfilter/kernels/simd_compose.h"

namespace prism::simd {

// kPrefetch reaches only Packed and kCopy only Copy. The shown kits build kCopy from the same
// register type and store kind as the kit, so the Done that Copy calls afterwards fences the
// copy's own stores.
template <class S, class Stores, Prefetch kPrefetch, auto kCopy>
struct LevelKit {
  // Decides per frame, as kPrefetch allows, between chunk prefetch, next-line prefetch and plain
  // line driving; with Prefetch::kNone no prefetch instruction is compiled in.
  template <Input In, Output Out>
  static constexpr FrameRoutine Packed = PackedFrame<S, In, Out, Stores, kPrefetch>;
  // Planar frames take no prefetch, whatever the kit's kPrefetch asks for.
  template <Input In, Output Out>
  static constexpr FrameRoutine Planar = PlanarFrame<S, In, Out, Stores>;
  // The frame's bytes go through kCopy by way of DrivePlaneCopy, with none of the reader and
  // writer arithmetic.
  template <Input In, Output Out>
  static constexpr FrameRoutine Copy = PlaneCopyFrame<In, Out, kCopy, Stores, S>;
};

// The MMX levels share their table: level 1 with ordinary stores, level 2 with non-temporal
// stores, prefetch and 4096-byte copy chunks. YGB1 has no level-2 routine.
template <class Kit, bool kWithYgb1>
struct MmxTable {
  // A null routine here (both YGB1 pairs when kWithYgb1 is false) is exactly what FindRoutine
  // returns for that pair, the same answer as for a pair absent from the table, so a caller must
  // test the result before calling it. FindRoutine scans in order and stops at the first match, so
  // a duplicated pair would hide its later entry. Being a static constexpr member, the array
  // exists once for each Kit and kWithYgb1 combination.
  static constexpr RoutineEntry kEntries[] = {
      {Input::Uyvy, Output::Rgb32, Kit::template Packed<Input::Uyvy, Output::Rgb32>},
      {Input::Uyvy, Output::Rgb24, Kit::template Packed<Input::Uyvy, Output::Rgb24>},
      {Input::Uyvy, Output::Rgb565, Kit::template Packed<Input::Uyvy, Output::Rgb565>},
      {Input::Uyvy, Output::Rgb555, Kit::template Packed<Input::Uyvy, Output::Rgb555>},
      {Input::Uyvy, Output::Rgb8, Kit::template Packed<Input::Uyvy, Output::Rgb8>},
      {Input::Uyvy, Output::Y800, Kit::template Packed<Input::Uyvy, Output::Y800>},
      {Input::Y800, Output::Rgb32, Kit::template Packed<Input::Y800, Output::Rgb32>},
      {Input::Y800, Output::Rgb24, Kit::template Packed<Input::Y800, Output::Rgb24>},
      {Input::Y800, Output::Rgb565, Kit::template Packed<Input::Y800, Output::Rgb565>},
      {Input::Y800, Output::Rgb555, Kit::template Packed<Input::Y800, Output::Rgb555>},
      {Input::Y800, Output::Rgb8, Kit::template Copy<Input::Y800, Output::Rgb8>},
      {Input::Iyu1, Output::Rgb32, Kit::template Packed<Input::Iyu1, Output::Rgb32>},
      {Input::Iyu1, Output::Rgb24, Kit::template Packed<Input::Iyu1, Output::Rgb24>},
      {Input::Iyu1, Output::Rgb565, Kit::template Packed<Input::Iyu1, Output::Rgb565>},
      {Input::Iyu1, Output::Rgb555, Kit::template Packed<Input::Iyu1, Output::Rgb555>},
      {Input::Iyu1, Output::Rgb8, Kit::template Packed<Input::Iyu1, Output::Rgb8>},
      {Input::Iyu1, Output::Y800, Kit::template Packed<Input::Iyu1, Output::Y800>},
      {Input::Iyu2, Output::Rgb32, Kit::template Packed<Input::Iyu2, Output::Rgb32>},
      {Input::Iyu2, Output::Rgb24, Kit::template Packed<Input::Iyu2, Output::Rgb24>},
      {Input::Iyu2, Output::Rgb565, Kit::template Packed<Input::Iyu2, Output::Rgb565>},
      {Input::Iyu2, Output::Rgb555, Kit::template Packed<Input::Iyu2, Output::Rgb555>},
      {Input::Iyu2, Output::Rgb8, Kit::template Packed<Input::Iyu2, Output::Rgb8>},
      {Input::Iyu2, Output::Y800, Kit::template Packed<Input::Iyu2, Output::Y800>},
      {Input::Yuy2, Output::Rgb32, Kit::template Packed<Input::Yuy2, Output::Rgb32>},
      {Input::Yuy2, Output::Rgb24, Kit::template Packed<Input::Yuy2, Output::Rgb24>},
      {Input::Yuy2, Output::Rgb565, Kit::template Packed<Input::Yuy2, Output::Rgb565>},
      {Input::Yuy2, Output::Rgb555, Kit::template Packed<Input::Yuy2, Output::Rgb555>},
      {Input::Yuy2, Output::Rgb8, Kit::template Packed<Input::Yuy2, Output::Rgb8>},
      {Input::Yuy2, Output::Y800, Kit::template Packed<Input::Yuy2, Output::Y800>},
      {Input::I420, Output::Rgb32, Kit::template Planar<Input::I420, Output::Rgb32>},
      {Input::I420, Output::Rgb24, Kit::template Planar<Input::I420, Output::Rgb24>},
      {Input::I420, Output::Rgb565, Kit::template Planar<Input::I420, Output::Rgb565>},
      {Input::I420, Output::Rgb555, Kit::template Planar<Input::I420, Output::Rgb555>},
      {Input::I420, Output::Rgb8, Kit::template Copy<Input::I420, Output::Rgb8>},
      {Input::I420, Output::Y800, Kit::template Copy<Input::I420, Output::Y800>},
      {Input::Yvu9, Output::Rgb32, Kit::template Planar<Input::Yvu9, Output::Rgb32>},
      {Input::Yvu9, Output::Rgb24, Kit::template Planar<Input::Yvu9, Output::Rgb24>},
      {Input::Yvu9, Output::Rgb565, Kit::template Planar<Input::Yvu9, Output::Rgb565>},
      {Input::Yvu9, Output::Rgb555, Kit::template Planar<Input::Yvu9, Output::Rgb555>},
      {Input::Yvu9, Output::Rgb8, Kit::template Copy<Input::Yvu9, Output::Rgb8>},
      {Input::Yvu9, Output::Y800, Kit::template Copy<Input::Yvu9, Output::Y800>},
      {Input::Ygb1, Output::Rgb8, kWithYgb1 ? Kit::template Packed<Input::Ygb1, Output::Rgb8> : nullptr},
      {Input::Ygb1, Output::Y800, kWithYgb1 ? Kit::template Packed<Input::Ygb1, Output::Y800> : nullptr},
      {Input::Rgb32, Output::Rgb8, Kit::template Packed<Input::Rgb32, Output::Rgb8>},
      {Input::Rgb32, Output::Y800, Kit::template Packed<Input::Rgb32, Output::Y800>},
  };
};

}  // namespace prism::simd
