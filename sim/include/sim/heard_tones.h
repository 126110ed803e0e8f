#pragma once
// The tones the program played, as the operator at the simulated table hears them: counted and
// the last one kept, so a run without a sound device still shows every signal.
#include <cstdint>
#include <mutex>

struct HeardTone {
  int frequencyHz = 0;
  int durationMs = 0;
};

class HeardTones {
 public:
  void Record(int frequencyHz, int durationMs);
  int64_t Count() const;
  HeardTone Last() const;

 private:
  mutable std::mutex mutex_;
  int64_t count_ = 0;
  HeardTone last_;
};
