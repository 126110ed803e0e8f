#pragma once
// The program's command line: an optional project file to open, and --simulate.
#include <QString>
#include <QStringList>

struct CommandLine {
  QString projectFile;    // first argument that is not an option; empty when none
  bool simulate = false;  // run against the simulated measuring table
};

// `arguments` as QCoreApplication::arguments() gives them, the program first.
CommandLine ParseCommandLine(const QStringList& arguments);
