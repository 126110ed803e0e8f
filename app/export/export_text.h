#pragma once
// Small helpers shared by the three writers.
#include <QString>

// A free text on one line: a line break inside a name or remark would start a bogus line that
// readers take for data, so breaks become spaces.
QString SingleLine(const QString& text);

// The value text right-aligned in width characters; longer texts stay whole.
QString RightAligned(long long value, int width);
