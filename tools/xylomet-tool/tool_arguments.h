#pragma once
// The command line of xylomet-tool, parsed into what the commands need.
#include <QString>
#include <QStringList>
#include <optional>

#include "app/export/export_formats.h"

enum class ToolCommand { Help, Version, Info, Convert };

struct ToolArguments {
  ToolCommand Command = ToolCommand::Help;
  QString Input;
  QString Output;
  bool Values = false;  // info --values
  bool Json = false;    // info --json
  ExportOptions Export;
  QStringList Series;   // convert --series, in the order given
  bool NoImages = false;
  std::optional<ToolCommand> Asked;  // --help or --version given after a command
  QStringList Given;                 // the options given, each once, for OptionsNotApplying
};

struct ParsedArguments {
  std::optional<ToolArguments> Arguments;
  QString Error;  // when Arguments is empty
};

// arguments without the program name.
ParsedArguments ParseToolArguments(const QStringList& arguments);

// The first option given that means nothing for `target` ("info", or the output extension of
// convert: "fh", "rwl", "txt", "xylm"), as an error text; empty when all apply.
QString OptionsNotApplying(const ToolArguments& arguments, const QString& target);

extern const char kToolUsage[];
extern const char kInfoUsage[];
extern const char kConvertUsage[];
extern const char kToolVersion[];
