#pragma once
// Where the tool's commands print: results to standard output, problems to standard error.
#include <QString>
#include <cstdio>

inline void PrintOut(const QString& text) { std::fputs(text.toUtf8().constData(), stdout); }

// "xylomet-tool: FILE: problem"; returns the exit status of a failed command.
inline int Fail(const QString& file, const QString& problem) {
  const QString line = file.isEmpty() ? QStringLiteral("xylomet-tool: %1\n").arg(problem)
                                      : QStringLiteral("xylomet-tool: %1: %2\n").arg(file, problem);
  std::fputs(line.toUtf8().constData(), stderr);
  return 1;
}
