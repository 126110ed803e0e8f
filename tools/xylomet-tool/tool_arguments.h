#pragma once
// The command line of xylomet-tool, parsed into what the commands need.
#include <QString>
#include <QStringList>
#include <optional>

#include "app/export/export_formats.h"

enum class ToolCommand { Help, Info, Convert };

struct ToolArguments {
  ToolCommand Command = ToolCommand::Help;
  QString Input;
  QString Output;
  bool Values = false;  // info --values
  bool Json = false;    // info --json
  ExportOptions Export;
  QStringList Series;   // convert --series, in the order given
  bool NoImages = false;
};

struct ParsedArguments {
  std::optional<ToolArguments> Arguments;
  QString Error;  // when Arguments is empty
};

// arguments without the program name.
ParsedArguments ParseToolArguments(const QStringList& arguments);

extern const char kToolUsage[];
