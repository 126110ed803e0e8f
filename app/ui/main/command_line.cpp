/*
 * Reads every argument after the program name. Each of the three simulate options turns simulation
 * on, and two of them also set the legacy box or remove the motor controller. The first argument
 * not starting with "--" becomes the absolute project-file path; any later one, and any unknown
 * "--" option, is ignored.
 */
#include "app/ui/main/command_line.h"

#include <QFileInfo>

CommandLine ParseCommandLine(const QStringList& arguments) {
  CommandLine result;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    if (arg == QLatin1String("--simulate")) {
      result.simulate = true;
    } else if (arg == QLatin1String("--simulate-legacy")) {
      result.simulate = true;
      result.legacyBox = true;
    } else if (arg == QLatin1String("--simulate-no-motors")) {
      result.simulate = true;
      result.motorController = false;
    } else if (result.projectFile.isEmpty() && !arg.startsWith(QLatin1String("--"))) {
      result.projectFile = QFileInfo(arg).absoluteFilePath();
    }
  }
  return result;
}
