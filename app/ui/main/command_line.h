#pragma once
// The program's command line: an optional project file to open, --simulate, and
// --simulate-legacy (the simulated table with a legacy box as well, which the program finds first).
#include <QString>
#include <QStringList>

struct CommandLine {
  QString projectFile;    // first argument that is not an option; empty when none
  bool simulate = false;  // run against the simulated measuring table
  bool legacyBox = false;  // the simulated table also carries a legacy box
};

// `arguments` as QCoreApplication::arguments() gives them, the program first.
CommandLine ParseCommandLine(const QStringList& arguments);
