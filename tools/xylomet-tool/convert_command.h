#pragma once
#include "tools/xylomet-tool/tool_arguments.h"

// Writes the project (or the chosen series) in the format the output's extension names;
// returns the exit status. A failure leaves no output file.
int RunConvert(const ToolArguments& arguments);
