#pragma once
// The process-wide state of the program, created once by main and handed to every window;
// tests build their own. Nothing here is a hidden global.
#include <QString>

#include "app/ui/measuring/measuring_state.h"

struct TProjectState;
struct TSettings;
class TSettingsStore;
class UserPrompts;
struct TMotorState;

struct AppContext {
  TProjectState& Projects;        // open projects, current project and series
  TSettings& Settings;            // live setting values between load and save
  TSettingsStore& SettingsStore;  // where the settings and the recent list persist
  UserPrompts& Prompts;           // every message, question and dialog
  TMotorState& Motors;            // motor flags and speeds
  QString ProgramDir;             // folder of the program file (libraries, manual)
  QString CommandLineProject;     // first command-line argument, empty when none
  bool Simulate = false;          // --simulate: run against the simulated measuring table
  bool StartingUp = false;        // true only while the main window's first showing runs
  TMeasuringState Measuring{};    // current value and early/latewood phase
};
