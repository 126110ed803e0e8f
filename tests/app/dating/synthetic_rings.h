#pragma once
// Deterministic ring widths for dating tests: independent widths from 50 to 300 (0.01 mm).
#include <cstdint>
#include <vector>

inline std::vector<double> SyntheticRings(int count, uint32_t seed) {
  std::vector<double> widths;
  uint64_t state = seed * 2654435761u + 1;
  for (int i = 0; i < count; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    widths.push_back(50.0 + static_cast<double>((state >> 33) % 251));
  }
  return widths;
}
