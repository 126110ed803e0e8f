#pragma once
// The program's side of the simulator window: starts `xylomet-simulator` beside the program
// over the station's shared state, and ends it when the program ends. The window runs in a
// process of its own, as the operator's real table does: whatever the program's user interface
// is doing, the crank and the trigger work.
#include <QProcess>
#include <QString>

class SimulatedStation;

class SimulatorProcess {
 public:
  // Nothing is started when `station` is null (real hardware) or its state is private.
  SimulatorProcess(SimulatedStation* station, const QString& programDir);
  ~SimulatorProcess();
  SimulatorProcess(const SimulatorProcess&) = delete;
  SimulatorProcess& operator=(const SimulatorProcess&) = delete;

  static QString ProgramFile(const QString& programDir);
  bool Running() const { return process_.state() != QProcess::NotRunning; }

 private:
  QProcess process_;
};
