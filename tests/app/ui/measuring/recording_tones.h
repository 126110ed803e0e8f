#pragma once
// A tone generator for tests: records (frequency, duration) instead of playing.
#include <functional>
#include <utility>
#include <vector>

#include "app/devices/tone_generator.h"

class RecordingTones final : public TToneGenerator {
 public:
  std::vector<std::pair<int, int>> Played;
  std::function<void()> OnBeep;  // for example an operator letting go of the trigger
  void Beep(int frequencyHz, int durationMs) override {
    Played.emplace_back(frequencyHz, durationMs);
    if (OnBeep) OnBeep();
  }
};
