#pragma once
// The INI syntax of QSettings, read and written by us for the settings file on Linux. Qt's own
// INI writer leaves the last buffered block's write unchecked (Qt 6.4: on a full disk the
// settings file is replaced by an empty one and sync() reports success); this one flushes and
// checks every byte before QSettings may replace the old file, and keeps the system's reason.
#include <QSettings>

// The format to hand QSettings (registered on first use, extension "conf").
QSettings::Format IniFileFormat();

// Why the last write through IniFileFormat() on this thread failed ("No space left on
// device"); empty when it did not fail in writing.
QString LastIniWriteError();

// The text of a settings map, as QSettings' INI format writes it; and back.
QByteArray IniText(const QSettings::SettingsMap& map);
QSettings::SettingsMap ParseIniText(const QByteArray& text);
