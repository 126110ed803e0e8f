// xylomet-tool: reads and converts project files from the shell with the program's own readers
// and writers.
#include <QCoreApplication>
#include <cstdio>

#include "tools/xylomet-tool/convert_command.h"
#include "tools/xylomet-tool/crossdate_command.h"
#include "tools/xylomet-tool/info_command.h"
#include "tools/xylomet-tool/tool_arguments.h"
#include "tools/xylomet-tool/tool_output.h"

// Dispatches to a command. crossdate receives everything after its name unparsed; all other
// commands go through ParseToolArguments.
int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  // crossdate reads its own options.
  if (app.arguments().size() > 1 && app.arguments()[1] == QStringLiteral("crossdate"))
    return RunCrossdate(app.arguments().mid(2));
  const ParsedArguments parsed = ParseToolArguments(app.arguments().mid(1));
  if (!parsed.Arguments) {
    Fail(QString(), parsed.Error);
    std::fputs(kToolUsage, stderr);
    return 1;
  }
  const ToolArguments& arguments = *parsed.Arguments;
  // Help asked together with a command prints info's usage for info and convert's usage otherwise.
  if (arguments.Asked == ToolCommand::Help) {
    std::fputs(arguments.Command == ToolCommand::Info ? kInfoUsage : kConvertUsage, stdout);
    return 0;
  }
  // A command that is asked for takes precedence over the command the arguments name.
  switch (arguments.Asked.value_or(arguments.Command)) {
    case ToolCommand::Info: return RunInfo(arguments);
    case ToolCommand::Convert: return RunConvert(arguments);
    case ToolCommand::Version: std::fputs(kToolVersion, stdout); return 0;
    case ToolCommand::Help: break;
  }
  // Reached when the command itself is Help and nothing else is asked: the general usage goes to
  // stdout.
  std::fputs(kToolUsage, stdout);
  return 0;
}
