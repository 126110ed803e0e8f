#pragma once
// The measuring cycle wired as in the program: the encoder component polls the emulated chip of
// a simulated table through its real thread, and each delivery reaches the cycle on this (UI)
// thread. Helpers crank the stage and press the trigger like an operator.
#include <gtest/gtest.h>

#include <memory>

#include "app/data/project_state.h"
#include "app/settings/settings.h"
#include "app/ui/measuring/measuring_cycle.h"
#include "recording_tones.h"
#include "sim/quadrel_boxes.h"
#include "tests/app/devices/quadrel_test_support.h"
#include "tests/support/scripted_prompts.h"

class MeasuringFixture : public ::testing::Test {
 protected:
  explicit MeasuringFixture(int resolution = 100, int hub = 1)
      : table(WoodSample::Synthetic(11, 60), resolution, hub) {
    EnsureApplication();
    settings.Quadrel_EncoderResolution = resolution;
    settings.Quadrel_SpindleHub = hub;
    box.PlugIn();
    quadrel = std::make_unique<TXUSBQuadrel>(SimulatedEnvironment(legacyDriver));
    quadrel->SetWaitState(0);
    quadrel->SetThreadIdle(0);
    quadrel->Initialize(3);
    cycle = std::make_unique<TMeasuringCycle>(projects, state, settings, *quadrel, tones, prompts);
    cycle->ShowStatus = [this](const TStatusDisplay& d) {
      ++polls;
      last = d;
      if (d.RingKnown) ringText = d.Ring;
    };
    quadrel->SetOnInData([this](TXUSBQuadrel*, int32_t v, bool t, bool ok) {
      lastValue = v;
      cycle->QuadrelInData(v, t, ok);
    });
    quadrel->SetOnError([this](const QString& e) { prompts.ShowError(e); });
    Polls(3);
  }

  ~MeasuringFixture() override {
    quadrel.reset();  // stops polling before the table and the box go
  }

  void Polls(int n) {
    const int target = polls + n;
    ASSERT_TRUE(PumpUntil([&] { return polls >= target; }));
  }

  // Creates a project with one series of the kind and makes both current.
  TMeasurementObject& NewSeries(bool density) {
    if (!projects.CurrentProject) projects.AddProject(std::make_unique<TProject>());
    TProject& p = *projects.CurrentProject;
    TMeasurementObject& s = p.AddSeries(std::make_unique<TMeasurementObject>(&p));
    s.Density = density;
    projects.ActivateSeries(&s);
    state.DensityMode = density;
    return s;
  }

  // Moves the stage and waits until the display shows the new position.
  void MoveTo(double mm) {
    table.MoveStageTo(mm);
    const int64_t edge = table.EncoderEdge();
    Polls(1);
    PumpUntil([&] { return polls > 0 && lastValue == edge - presetEdge; });
  }

  // Presses the trigger and lets go at the first tone, as an operator does, then waits for
  // the poll after the preset.
  void Press() {
    const std::size_t before = tones.Played.size();
    tones.OnBeep = [this] { table.SetTriggerPressed(false); };
    table.SetTriggerPressed(true);
    ASSERT_TRUE(PumpUntil([&] { return tones.Played.size() > before; }));
    tones.OnBeep = nullptr;
    Polls(1);
    presetEdge = table.EncoderEdge() - lastValue;
  }

  SimulatedMeasuringTable table;
  SimulatedLegacyUsbDriver legacyDriver;
  SimulatedQuadrelV3Box box{table, "00001A2B"};
  TSettings settings;
  TProjectState projects;
  TMeasuringState state;
  RecordingTones tones;
  ScriptedPrompts prompts;
  std::unique_ptr<TXUSBQuadrel> quadrel;
  std::unique_ptr<TMeasuringCycle> cycle;
  int polls = 0;
  int32_t lastValue = 0;
  int64_t presetEdge = 0;  // encoder edge at which the counter reads 0
  TStatusDisplay last;
  QString ringText;
};
