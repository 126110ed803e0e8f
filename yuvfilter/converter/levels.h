#pragma once
// Which optimisation level may run: the processor's best, lowered by the registry's limit; and
// the choice of a routine for a frame size among the levels of a table entry.
#include <cstdint>
#include <optional>

#include "yuvfilter/converter/conversion_table.h"

namespace prism {

// A level argument meaning "any level the processor has".
inline constexpr std::int32_t kAnyLevel = 0xFFFF;

// 3 with SSE2, 2 with SSE, 1 with MMX, else 0 (CPUID leaf 1, EDX bits 26, 25, 23).
int ProcessorLevel();
int ProcessorLevelFromFeatures(std::uint32_t cpuid1_edx);

// The registry's "OptimisationLevel" (HKCU "Software\Lumetra"): a 4-byte value, any type; a
// value of another size counts as missing.
std::optional<std::int32_t> ReadOptimisationLimit();

// Never above the processor's level; a negative limit means plain code only.
int LevelFromLimit(std::optional<std::int32_t> limit, int processor_level);

// The process-wide level: computed at module load, at every filter creation and every Run.
std::int32_t ComputeEffectiveLevel();
std::int32_t EffectiveLevel();

// Tries the given level and the ones below it (any other value than 0..2 starts at 3), never
// above the processor's level. A candidate needs a routine, a width that is a multiple of its
// width multiple, and a non-negative height or the variant's consent to a negative one.
const ConversionVariant* SelectVariant(const OutputEntry& entry, std::int32_t width, std::int32_t height,
                                       std::int32_t level, int processor_level = ProcessorLevel());

}  // namespace prism
