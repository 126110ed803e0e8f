/*
 * Starts the simulator program beside this one with `--table <state name>`, so that it opens the
 * station's shared record, and forwards its output to this process's console. The destructor asks
 * it to end and kills it after two seconds.
 */
#include "simulator_process.h"

#include <QStringList>

#include "sim/simulated_station.h"

QString SimulatorProcess::ProgramFile(const QString& programDir) {
  return programDir + QStringLiteral("/xylomet-simulator");
}

SimulatorProcess::SimulatorProcess(SimulatedStation* station, const QString& programDir) {
  if (!station || station->StateName().empty()) return;
  process_.setProcessChannelMode(QProcess::ForwardedChannels);
  process_.start(ProgramFile(programDir),
                 {QStringLiteral("--table"), QString::fromStdString(station->StateName())});
}

SimulatorProcess::~SimulatorProcess() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(2000)) {
    process_.kill();
    process_.waitForFinished(1000);
  }
}
