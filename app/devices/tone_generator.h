#pragma once
// The beeper of the main window: plays a tone of a frequency (Hz) for a duration (ms) and
// returns when it has ended, so consecutive tones form a signal.
#include <memory>

class TToneGenerator {
 public:
  virtual ~TToneGenerator() = default;
  virtual void Beep(int frequencyHz, int durationMs) = 0;
};

// Plays through the default ALSA device; where there is no sound device the tone's duration
// passes silently.
std::unique_ptr<TToneGenerator> CreateAlsaToneGenerator();
