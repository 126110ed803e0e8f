#pragma once
// xylomet-tool crossdate: the best positions of series against a reference, with the numbers
// the "Series curve" window shows.
#include <QStringList>

extern const char kCrossdateUsage[];

// arguments after "crossdate"; returns the exit status.
int RunCrossdate(const QStringList& arguments);
