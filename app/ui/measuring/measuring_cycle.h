#pragma once
// The measuring cycle behind the main window's status panel and the project window's trigger:
// each encoder poll becomes a value on the display, a trigger becomes a ring measurement of the
// current series with its tone, and the operator presets, resets and turns the direction.
// No widgets here: the windows bind the callbacks and show what they are handed.
#include <QString>
#include <cstdint>
#include <functional>

#include "measuring_state.h"
#include "value_conversion.h"

class TCamlineControl;
class TToneGenerator;
class TXUSBQuadrel;
class UserPrompts;
struct TProjectState;
struct TSettings;

// What the status panel shows after a poll.
struct TStatusDisplay {
  bool Connected = false;  // I_On shown, I_Off hidden
  QString Value;           // LCD_Value text
  bool RingKnown = false;  // false: LCD_Ring keeps its text
  QString Ring;            // LCD_Ring text; empty shows nothing
};

// Background colours of the early/latewood labels (Windows order 0x00BBGGRR).
struct TPhaseIndicator {
  int EW = 0xC0C0C0;
  int LW = 0xC0C0C0;
};

class TMeasuringCycle {
 public:
  static constexpr int kSilver = 0xC0C0C0;
  static constexpr int kBlack = 0x000000;

  TMeasuringCycle(TProjectState& projects, TMeasuringState& state, const TSettings& settings,
                  TXUSBQuadrel& quadrel, TToneGenerator& tones, UserPrompts& prompts);

  // The camera for frames with the measurements; none until one is set.
  void SetCamera(TCamlineControl* camera) { camera_ = camera; }

  // Bound by the windows.
  std::function<void(const TStatusDisplay&)> ShowStatus;  // status panel after a poll
  std::function<void()> DrawOverlay;                     // live-view overlay
  std::function<void()> FillVSTM;                        // project window: both trees
  std::function<void()> RepaintSeriesTree;
  // A trigger has changed the records; its tone follows. What must be on the disk before the
  // operator hears the ring confirmed happens here.
  std::function<void()> Measured;

  // One poll of the encoder (its OnInData).
  void QuadrelInData(int32_t value, bool triggered, bool valid);
  // A trigger from the encoder's input or the trigger key.
  void Trigger(bool valid);
  // Value display double click: asks for a width and presets the encoder to it.
  void PresetValue();
  // "Reset value to zero" (F1).
  void ResetValue();
  // The direction buttons: SB_Left down counts one way, up the other.
  void SetDirection(bool leftDown);
  TPhaseIndicator PhaseIndicator() const;
  // LCD_Ring's text for the current series and phase.
  QString RingCounterText() const;

  TConversion Conversion() const { return TConversion::From(settings_); }

 private:
  void ErrorSignal();
  void CaptureFrame(class TJpegPicture& picture);

  TProjectState& projects_;
  TMeasuringState& state_;
  const TSettings& settings_;
  TXUSBQuadrel& quadrel_;
  TToneGenerator& tones_;
  UserPrompts& prompts_;
  TCamlineControl* camera_ = nullptr;
  QString captureError_;
};
