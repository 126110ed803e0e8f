#pragma once
// Full paths of loaded files, as the system's loader knows them.
#include <string>

// The full path of the module or program file that holds `address` (a function of it), in the
// narrow text of file names; empty when the loader does not know it.
std::string ModuleFilePath(const void* address);
// The same path in UTF-8, as text that goes into the registry is given.
std::string ModuleFilePathUtf8(const void* address);
// The full path of the running program's file; empty when unknown.
std::string ThisProgramPath();
