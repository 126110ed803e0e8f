#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "tone_generator.h"

namespace {

constexpr unsigned kRate = 44100;
constexpr int kAmplitude = 9000;
constexpr int kFadeSamples = 64;  // softens the edges so the tone does not click

// Without a sound device ALSA would complain on stderr at every start.
void SilentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

class AlsaToneGenerator final : public TToneGenerator {
 public:
  AlsaToneGenerator() {
    snd_lib_error_set_handler(SilentAlsaErrors);
    if (snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
      pcm_ = nullptr;
      return;
    }
    if (snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                           50000) < 0) {
      snd_pcm_close(pcm_);
      pcm_ = nullptr;
    }
  }
  ~AlsaToneGenerator() override {
    if (pcm_) snd_pcm_close(pcm_);
  }

  void Beep(int frequencyHz, int durationMs) override {
    if (durationMs <= 0) return;
    if (!pcm_ || !Play(frequencyHz, durationMs))
      std::this_thread::sleep_for(std::chrono::milliseconds(durationMs));
  }

 private:
  bool Play(int frequencyHz, int durationMs) {
    const std::size_t count = std::size_t{kRate} * static_cast<std::size_t>(durationMs) / 1000;
    std::vector<int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
      const double fade = std::min({1.0, double(i) / kFadeSamples, double(count - i) / kFadeSamples});
      samples[i] = static_cast<int16_t>(
          kAmplitude * fade * std::sin(2 * std::numbers::pi * frequencyHz * double(i) / kRate));
    }
    if (snd_pcm_prepare(pcm_) < 0) return false;
    std::size_t done = 0;
    while (done < count) {
      const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, samples.data() + done, count - done);
      if (n < 0) {
        if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0) return false;
        continue;
      }
      done += static_cast<std::size_t>(n);
    }
    return snd_pcm_drain(pcm_) == 0;
  }

  snd_pcm_t* pcm_ = nullptr;
};

}  // namespace

std::unique_ptr<TToneGenerator> CreateAlsaToneGenerator() {
  return std::make_unique<AlsaToneGenerator>();
}
