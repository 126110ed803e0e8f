#pragma once
// Text in the system's ANSI code page. Linux has none, so Windows-1252 stands in; characters
// the code page cannot hold become "?".
#include <QByteArray>
#include <QString>

QByteArray ToAnsiCodePage(const QString& text);
