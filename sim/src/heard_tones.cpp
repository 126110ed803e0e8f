#include "sim/heard_tones.h"

void HeardTones::Record(int frequencyHz, int durationMs) {
  std::lock_guard lock(mutex_);
  ++count_;
  last_ = {frequencyHz, durationMs};
}

int64_t HeardTones::Count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

HeardTone HeardTones::Last() const {
  std::lock_guard lock(mutex_);
  return last_;
}
