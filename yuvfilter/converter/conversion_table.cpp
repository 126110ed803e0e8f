#include "yuvfilter/converter/conversion_table.h"

#include "yuvfilter/converter/subtypes.h"

namespace prism {
namespace {

// A cell: the width multiple of the level's routine, 0 where the level has none.
struct Row {
  Input in;
  Output out;
  std::uint32_t multiple[kLevelCount];
};

// The plain Y800 routines of UYVY, YUY2 and IYU1 ask for whole pixel pairs (UYVY, YUY2) and
// IYU1 groups of four: a width that splits one leaves the last pixels of a line without a V
// sample of their own, and the grey of those routines is computed through the colour.
// Every other accepted width is converted completely: the SIMD routines finish a remainder
// shorter than their step with the plain fixed-point code (simd_compose.h).
constexpr Row kPrismYuvRows[] = {
    {Input::Uyvy, Output::Rgb32, {0, 8, 16, 16}},   {Input::Uyvy, Output::Rgb24, {0, 8, 8, 16}},
    {Input::Uyvy, Output::Rgb565, {0, 8, 8, 0}},    {Input::Uyvy, Output::Rgb555, {0, 8, 8, 0}},
    {Input::Uyvy, Output::Rgb8, {0, 4, 4, 32}},     {Input::Uyvy, Output::Y800, {2, 8, 16, 32}},
    {Input::Y800, Output::Rgb32, {1, 4, 4, 4}},     {Input::Y800, Output::Rgb24, {1, 4, 4, 0}},
    {Input::Y800, Output::Rgb565, {1, 8, 8, 0}},    {Input::Y800, Output::Rgb555, {1, 8, 8, 0}},
    {Input::Y800, Output::Rgb8, {1, 1, 1, 1}},      {Input::Iyu1, Output::Rgb32, {0, 4, 4, 4}},
    {Input::Iyu1, Output::Rgb24, {0, 8, 8, 0}},     {Input::Iyu1, Output::Rgb565, {0, 8, 8, 0}},
    {Input::Iyu1, Output::Rgb555, {0, 8, 8, 0}},    {Input::Iyu1, Output::Rgb8, {0, 8, 8, 0}},
    {Input::Iyu1, Output::Y800, {4, 8, 8, 0}},      {Input::Iyu2, Output::Rgb32, {0, 4, 4, 4}},
    {Input::Iyu2, Output::Rgb24, {0, 8, 8, 0}},     {Input::Iyu2, Output::Rgb565, {0, 4, 4, 0}},
    {Input::Iyu2, Output::Rgb555, {0, 4, 4, 0}},    {Input::Iyu2, Output::Rgb8, {0, 4, 4, 0}},
    {Input::Iyu2, Output::Y800, {1, 8, 8, 0}},      {Input::Yuy2, Output::Rgb32, {0, 8, 8, 0}},
    {Input::Yuy2, Output::Rgb24, {0, 8, 8, 0}},     {Input::Yuy2, Output::Rgb565, {0, 8, 8, 0}},
    {Input::Yuy2, Output::Rgb555, {0, 8, 8, 0}},    {Input::Yuy2, Output::Rgb8, {0, 8, 8, 0}},
    {Input::Yuy2, Output::Y800, {2, 8, 8, 0}},      {Input::I420, Output::Rgb32, {0, 2, 2, 0}},
    {Input::I420, Output::Rgb24, {0, 2, 2, 0}},     {Input::I420, Output::Rgb565, {0, 2, 2, 0}},
    {Input::I420, Output::Rgb555, {0, 2, 2, 0}},    {Input::I420, Output::Rgb8, {1, 1, 1, 0}},
    {Input::I420, Output::Y800, {1, 1, 1, 0}},      {Input::Yvu9, Output::Rgb32, {0, 4, 4, 0}},
    {Input::Yvu9, Output::Rgb24, {0, 4, 4, 0}},     {Input::Yvu9, Output::Rgb565, {0, 4, 4, 0}},
    {Input::Yvu9, Output::Rgb555, {0, 4, 4, 0}},    {Input::Yvu9, Output::Rgb8, {1, 1, 1, 0}},
    {Input::Yvu9, Output::Y800, {1, 1, 1, 0}},      {Input::Ygb0, Output::Rgb32, {1, 0, 0, 0}},
    {Input::Ygb0, Output::Rgb24, {1, 0, 0, 0}},     {Input::Ygb0, Output::Rgb565, {1, 0, 0, 0}},
    {Input::Ygb0, Output::Rgb555, {1, 0, 0, 0}},    {Input::Ygb0, Output::Rgb8, {1, 0, 0, 0}},
    {Input::Ygb0, Output::Y800, {1, 0, 0, 0}},      {Input::Ygb1, Output::Rgb32, {1, 0, 0, 0}},
    {Input::Ygb1, Output::Rgb24, {1, 0, 0, 0}},     {Input::Ygb1, Output::Rgb565, {1, 0, 0, 0}},
    {Input::Ygb1, Output::Rgb555, {1, 0, 0, 0}},    {Input::Ygb1, Output::Rgb8, {1, 4, 0, 0}},
    {Input::Ygb1, Output::Y800, {1, 8, 0, 0}},
};

constexpr Row kRgbTransformRows[] = {
    {Input::Rgb32, Output::Rgb8, {1, 8, 8, 0}},
    {Input::Rgb32, Output::Y800, {1, 8, 8, 0}},
    {Input::Rgb24, Output::Rgb8, {1, 0, 0, 0}},
    {Input::Rgb24, Output::Y800, {1, 0, 0, 0}},
};

template <std::size_t N>
ConversionTable Build(const Row (&rows)[N]) {
  ConversionTable table;
  for (const Row& row : rows) {
    if (table.inputs.empty() || table.inputs.back().format != row.in)
      table.inputs.push_back(InputEntry{InputSubtype(row.in), row.in, {}});
    OutputEntry entry{OutputSubtype(row.out), row.out, {}};
    for (int level = 0; level < kLevelCount; ++level)
      if (row.multiple[level] != 0)
        entry.variants[level] = ConversionVariant{RoutineAt(level, row.in, row.out), row.multiple[level], true};
    table.inputs.back().outputs.push_back(entry);
  }
  return table;
}

}  // namespace

const InputEntry* ConversionTable::Find(const GUID& canonical_input) const {
  for (const InputEntry& e : inputs)
    if (e.subtype == canonical_input) return &e;
  return nullptr;
}

const ConversionTable& PrismYuvTable() {
  static const ConversionTable table = Build(kPrismYuvRows);
  return table;
}

const ConversionTable& RgbTransformTable() {
  static const ConversionTable table = Build(kRgbTransformRows);
  return table;
}

}  // namespace prism
