// xylomet-tool: reads and converts project files from the shell with the program's own readers
// and writers.
#include <QCoreApplication>
#include <cstdio>

#include "tools/xylomet-tool/convert_command.h"
#include "tools/xylomet-tool/info_command.h"
#include "tools/xylomet-tool/tool_arguments.h"
#include "tools/xylomet-tool/tool_output.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const ParsedArguments parsed = ParseToolArguments(app.arguments().mid(1));
  if (!parsed.Arguments) {
    Fail(QString(), parsed.Error);
    std::fputs(kToolUsage, stderr);
    return 1;
  }
  switch (parsed.Arguments->Command) {
    case ToolCommand::Info: return RunInfo(*parsed.Arguments);
    case ToolCommand::Convert: return RunConvert(*parsed.Arguments);
    case ToolCommand::Help: break;
  }
  std::fputs(kToolUsage, stdout);
  return 0;
}
