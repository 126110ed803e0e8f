#pragma once
// Encoder counts to widths in hundredths of a millimetre, and widths to display text.
#include <QString>
#include <cstdint>
#include <optional>

struct TSettings;

struct TConversion {
  int EncoderResolution = 1000;  // counts per spindle revolution
  int SpindleHub = 5;            // millimetres per spindle revolution
  bool Integers = true;          // round widths to whole hundredths, halves to even

  static TConversion From(const TSettings& settings);
};

// count × hub × 100 / resolution in extended precision, rounded when Integers is on.
long double CountsToValue(int32_t count, const TConversion& conversion);
// Six significant digits, no decimals when rounding to integers, else one; always a point.
QString FormatValue(long double value, bool integers);
// The count a preset answer (a width) stands for: nearest integer, halves to even, of
// resolution / hub / 100 × width.
int64_t PresetCount(int64_t width, const TConversion& conversion);
// A preset answer as the input box gives it; nullopt for empty text, non-integers and -1.
std::optional<int64_t> ParsePresetAnswer(const QString& answer);
