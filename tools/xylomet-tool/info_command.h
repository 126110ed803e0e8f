#pragma once
#include "tools/xylomet-tool/tool_arguments.h"

// Prints the project's description and its series; returns the exit status.
int RunInfo(const ToolArguments& arguments);
