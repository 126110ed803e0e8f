#include "sim/heard_tones.h"

void HeardTones::Record(int frequencyHz, int durationMs) {
  // The last tone first, so a reader that sees the new count sees its tone.
  record_.lastTone = (static_cast<uint64_t>(static_cast<uint32_t>(frequencyHz)) << 32) |
                     static_cast<uint32_t>(durationMs);
  ++record_.tonesHeard;
}

int64_t HeardTones::Count() const { return record_.tonesHeard; }

HeardTone HeardTones::Last() const {
  const uint64_t packed = record_.lastTone;
  return {static_cast<int>(packed >> 32), static_cast<int>(packed & 0xFFFFFFFFu)};
}
