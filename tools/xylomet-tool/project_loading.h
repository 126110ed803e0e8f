#pragma once
// Reads a project file for the tool with the same reader the program uses; a Tucson (.rwl) or
// Heidelberg (.fh) file gives a project of its series.
#include <QString>
#include <memory>

#include "app/data/records.h"

// nullptr after printing the problem.
std::unique_ptr<TProject> LoadProjectForTool(const QString& fileName);
