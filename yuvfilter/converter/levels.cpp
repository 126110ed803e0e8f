/*
 * Works out the optimisation level the converters may use and picks a routine by it. The
 * processor's level comes once from CPUID, while the registry limit is read each time the level is
 * computed. The smaller of the two is stored in a process-wide atomic that EffectiveLevel reads.
 * SelectVariant walks an entry's variants downward from the chosen level.
 */
#include "yuvfilter/converter/levels.h"

#include <cpuid.h>

#include <atomic>

#include "registry/registry.h"

namespace prism {
namespace {

std::atomic<std::int32_t> effective_level{kAnyLevel};

// Computed once when the module loads, before any filter exists.
const bool level_at_load = (ComputeEffectiveLevel(), true);

}  // namespace

int ProcessorLevelFromFeatures(std::uint32_t edx) {
  // Tested from the highest feature down, so a processor with SSE2 reports 3 whatever the lower
  // bits say.
  if (edx & (1u << 26)) return 3;
  if (edx & (1u << 25)) return 2;
  if (edx & (1u << 23)) return 1;
  return 0;
}

int ProcessorLevel() {
  static const int level = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
    return ProcessorLevelFromFeatures(edx);
  }();
  return level;
}

std::optional<std::int32_t> ReadOptimisationLimit() {
  const auto value = registry::GetValue(registry::Hive::CurrentUser, "Software\\Lumetra", "OptimisationLevel");
  if (!value) return std::nullopt;
  const auto bits = value->AsDword();
  if (!bits) return std::nullopt;
  return static_cast<std::int32_t>(*bits);
}

int LevelFromLimit(std::optional<std::int32_t> limit, int processor_level) {
  std::int32_t level = kAnyLevel;
  // No value, or kAnyLevel, leaves the cap at 0xFFFF, so the processor decides. For example, limit
  // 1 on level 3 gives 1, and limit -5 gives 0.
  if (limit && *limit != kAnyLevel) level = *limit;
  if (level < 0) level = 0;
  return processor_level < level ? processor_level : level;
}

std::int32_t ComputeEffectiveLevel() {
  const std::int32_t level = LevelFromLimit(ReadOptimisationLimit(), ProcessorLevel());
  effective_level.store(level, std::memory_order_relaxed);
  return level;
}

std::int32_t EffectiveLevel() {
  (void)level_at_load;
  return effective_level.load(std::memory_order_relaxed);
}

const ConversionVariant* SelectVariant(const OutputEntry& entry, std::int32_t width, std::int32_t height,
                                       std::int32_t level, int processor_level) {
  if (width < 0) return nullptr;  // a negative width is no frame at all
  // Levels 0 to 2 start at themselves, any larger value (kAnyLevel included) starts at 3, and
  // negatives at 0. Level 7 on a level-2 processor therefore starts at 2 and may fall to 0.
  int start = (level >= 0 && level <= 2) ? level : 3;
  if (level < 0) start = 0;
  if (start > processor_level) start = processor_level;
  for (int candidate = start; candidate >= 0; --candidate) {
    const ConversionVariant& v = entry.variants[candidate];
    // A zero width is a multiple of every width multiple, so it passes this test.
    if (v.routine && v.width_multiple != 0 && static_cast<std::uint32_t>(width) % v.width_multiple == 0 &&
        (height >= 0 || v.negative_height))
      return &v;
  }
  return nullptr;
}

}  // namespace prism
