/*
 * Provides a QSettings format that reads and writes INI text as UTF-8. IniText turns a settings
 * map into sections of key=value lines, and ParseIniText reads such text back into a map.
 * ParseValue and the escaping helpers keep values, string lists and special characters intact
 * across the round trip. IniFileFormat registers ReadIni and WriteIni once, and a failed write
 * leaves its device error for LastIniWriteError on the same thread.
 */
#include "app/settings/ini_file_format.h"

#include <QFileDevice>
#include <QStringList>
#include <map>

namespace {

// Kept per thread, so a write on one thread cannot overwrite the error another thread is about to
// read.
thread_local QString lastWriteError;

const QString kGeneral = QStringLiteral("General");

bool IsHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Quotes where a comma, semicolon, equals sign or an outer space would change the meaning;
// control characters as \x escapes (and a hex digit after one escaped too, so it does not
// join the escape); everything else as UTF-8.
void AppendEscaped(const QString& text, QByteArray& out) {
  const qsizetype start = out.size();
  bool quote = false;
  bool escapeNextHexDigit = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // Checked before any escaping, so one of these anywhere in the text quotes the whole value.
    if (c == u';' || c == u',' || c == u'=') quote = true;
    // Example: control character 0x01 followed by a is written \x1\x61; otherwise the reader would
    // take \x1a as a single code. Hex digits stay escaped until a non-hex character ends the run.
    if (escapeNextHexDigit && IsHexDigit(c)) {
      out += "\\x" + QByteArray::number(c, 16);
      continue;
    }
    escapeNextHexDigit = false;
    switch (c) {
      case u'\a': out += "\\a"; break;
      case u'\b': out += "\\b"; break;
      case u'\f': out += "\\f"; break;
      case u'\n': out += "\\n"; break;
      case u'\r': out += "\\r"; break;
      case u'\t': out += "\\t"; break;
      case u'\v': out += "\\v"; break;
      case u'"':
      case u'\\':
        out += '\\';
        out += static_cast<char>(c);
        break;
      default:
        if (c < 0x20) {
          out += "\\x" + QByteArray::number(c, 16);
          escapeNextHexDigit = true;
        } else {
          // A character outside the Basic Multilingual Plane is two UTF-16 units.
          const qsizetype units = QChar::isHighSurrogate(c) && i + 1 < text.size() ? 2 : 1;
          out += QStringView(text).mid(i, units).toUtf8();
          i += units - 1;
        }
    }
  }
  // The quotes wrap only this value's bytes from start onward, because out already holds the key
  // and any earlier list items.
  if (quote || (out.size() > start && (out.at(start) == ' ' || out.back() == ' '))) {
    out.insert(start, '"');
    out += '"';
  }
}

QString ValueText(const QVariant& value) {
  if (!value.isValid()) return QStringLiteral("@Invalid()");
  const QString text = value.toString();
  // A leading @ is doubled so that user text cannot pass for a marker: @home is written @@home,
  // and ParseValue strips one @.
  return text.startsWith(u'@') ? u'@' + text : text;
}

void AppendValue(const QVariant& value, QByteArray& out) {
  if (value.typeId() == QMetaType::QStringList) {
    const QStringList items = value.toStringList();
    for (qsizetype i = 0; i < items.size(); ++i) {
      // Items are joined with ", ", and each item is escaped and quoted on its own, so a comma
      // inside an item is protected by quotes.
      if (i > 0) out += ", ";
      AppendEscaped(ValueText(items[i]), out);
    }
    return;
  }
  AppendEscaped(ValueText(value), out);
}

// One value: unquoted commas separate list items, quotes protect them, escapes as written above.
QVariant ParseValue(const QString& text) {
  QStringList items;
  QString item;
  bool quoted = false;
  bool sawQuote = false;
  auto finishItem = [&] {
    // Quoted items keep their spaces; unquoted ones are trimmed.
    items << (sawQuote ? item : item.trimmed());
    item.clear();
    sawQuote = false;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'"') {
      // Text gathered before the first quote is trimmed, so spaces in front of an opening quote
      // are dropped.
      if (!quoted && !sawQuote) item = item.trimmed();
      quoted = !quoted;
      sawQuote = true;
    } else if (c == u',' && !quoted) {
      finishItem();
      while (i + 1 < text.size() && text[i + 1] == u' ') ++i;
    } else if (c == u'\\' && i + 1 < text.size()) {
      const QChar e = text[++i];
      static const std::map<char16_t, char16_t> simple = {
          {u'a', u'\a'}, {u'b', u'\b'}, {u'f', u'\f'}, {u'n', u'\n'}, {u'r', u'\r'},
          {u't', u'\t'}, {u'v', u'\v'}, {u'"', u'"'},  {u'\\', u'\\'}, {u'\'', u'\''}, {u'?', u'?'}};
      if (const auto it = simple.find(e.unicode()); it != simple.end()) {
        item += QChar(it->second);
      } else if (e == u'x') {
        char16_t code = 0;
        // Consumes every following hex digit, which is why AppendEscaped escapes a hex digit that
        // comes right after an escape.
        while (i + 1 < text.size() && IsHexDigit(text[i + 1].unicode()))
          code = static_cast<char16_t>(code * 16 + QStringView(text).mid(++i, 1).toUInt(nullptr, 16));
        item += QChar(code);
      } else {
        // An unknown escape keeps just the character after the backslash.
        item += e;
      }
    } else {
      item += c;
    }
  }
  finishItem();
  // More than one item becomes a QStringList; a single item is read as a string.
  if (items.size() > 1) return items;
  const QString& value = items.front();
  if (value == QStringLiteral("@Invalid()")) return {};
  return value.startsWith(QStringLiteral("@@")) ? value.mid(1) : value;
}

bool WriteIni(QIODevice& device, const QSettings::SettingsMap& map) {
  lastWriteError.clear();
  const QByteArray text = IniText(map);
  auto* file = qobject_cast<QFileDevice*>(&device);
  // The explicit flush is the point: an error in it is otherwise lost when the file commits.
  if (device.write(text) != text.size() || (file != nullptr && !file->flush())) {
    lastWriteError = device.errorString();
    return false;
  }
  return true;
}

bool ReadIni(QIODevice& device, QSettings::SettingsMap& map) {
  // Always reports success; lines that cannot be parsed are skipped by ParseIniText instead of
  // failing the read.
  map = ParseIniText(device.readAll());
  return true;
}

}  // namespace

QSettings::Format IniFileFormat() {
  // Registered on the first call only; later calls return the same format.
  static const QSettings::Format format =
      QSettings::registerFormat(QStringLiteral("conf"), ReadIni, WriteIni);
  return format;
}

QString LastIniWriteError() { return lastWriteError; }

QByteArray IniText(const QSettings::SettingsMap& map) {
  // Section by section, keys of the top level in "General" first, as QSettings writes them.
  std::map<QString, std::vector<std::pair<QString, QVariant>>> sections;
  std::vector<std::pair<QString, QVariant>> general;
  for (auto it = map.begin(); it != map.end(); ++it) {
    // Only the first slash chooses the section: ui/main/geometry goes under [ui] as main\geometry,
    // and ParseIniText turns the backslash back into a slash.
    const qsizetype slash = it.key().indexOf(u'/');
    if (slash < 0) {
      general.emplace_back(it.key(), it.value());
    } else {
      QString key = it.key().mid(slash + 1);
      key.replace(u'/', u'\\');
      sections[it.key().left(slash)].emplace_back(key, it.value());
    }
  }
  QByteArray out;
  auto writeSection = [&out](const QString& name, const auto& keys) {
    if (!out.isEmpty()) out += '\n';
    out += '[' + name.toUtf8() + "]\n";
    for (const auto& [key, value] : keys) {
      out += key.toUtf8() + '=';
      AppendValue(value, out);
      out += '\n';
    }
  };
  // General comes first, then the other sections in std::map's sorted order, each after a blank
  // line.
  if (!general.empty()) writeSection(kGeneral, general);
  for (const auto& [name, keys] : sections) writeSection(name, keys);
  return out;
}

QSettings::SettingsMap ParseIniText(const QByteArray& bytes) {
  QSettings::SettingsMap map;
  QString text = QString::fromUtf8(bytes);
  // Without this, a leading byte order mark would stick to the first key.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  QString section;
  for (QString line : text.split(u'\n')) {
    // Trimming also removes the \r of a Windows line end.
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      section = line.mid(1, line.size() - 2).trimmed();
      // A [General] section, in any letter case, holds top-level keys, which matches how IniText
      // writes them.
      if (section.compare(kGeneral, Qt::CaseInsensitive) == 0) section.clear();
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    // Lines without = or with nothing before it are ignored.
    if (equals <= 0) continue;
    QString key = line.left(equals).trimmed();
    key.replace(u'\\', u'/');
    if (!section.isEmpty()) key = section + u'/' + key;
    // A key repeated later in the file replaces the earlier value.
    map.insert(key, ParseValue(line.mid(equals + 1).trimmed()));
  }
  return map;
}
