// The simulator window's program as the program starts it: it opens the station's shared state
// (and takes its name away), runs beside the program and ends with it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <memory>

#include "sim/simulated_station.h"
#include "simulator_process.h"

TEST(SimulatorProcess, OpensTheSharedTableAndEndsWithTheProgram) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  SimulatedStation station(100, 1, 2026, 80,
                           SharedTableState::CreateNamed(SharedTableState::NewName()));
  const std::string tableName = station.StateName();
  auto simulator = std::make_unique<SimulatorProcess>(&station, QStringLiteral(XYLOMET_BIN_DIR));
  QElapsedTimer clock;
  clock.start();
  // The window's program has opened the table when its name is gone.
  bool opened = false;
  while (!opened && clock.elapsed() < 20000) {
    opened = SharedTableState::OpenNamed(tableName) == nullptr;
    if (!opened) QThread::msleep(20);
  }
  ASSERT_TRUE(opened);
  EXPECT_TRUE(simulator->Running());
  simulator.reset();  // ends the window's program, as the program's end does

  // Nothing, and no simulator window, for a table of this process alone.
  SimulatedStation local(100, 1);
  SimulatorProcess none(&local, QStringLiteral(XYLOMET_BIN_DIR));
  EXPECT_FALSE(none.Running());
}
