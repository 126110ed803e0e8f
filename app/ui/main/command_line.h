#pragma once
// The program's command line: an optional project file to open, --simulate, --simulate-legacy
// (the simulated table with a legacy box as well, which the program finds first) and
// --simulate-no-motors (the simulated table without its motor controller plugged in).
#include <QString>
#include <QStringList>

struct CommandLine {
  QString projectFile;    // first argument that is not an option; empty when none
  bool simulate = false;  // run against the simulated measuring table
  bool legacyBox = false;  // the simulated table also carries a legacy box
  bool motorController = true;  // the simulated table has its motor controller plugged in
};

// `arguments` as QCoreApplication::arguments() gives them, the program first.
CommandLine ParseCommandLine(const QStringList& arguments);
