/*
 * Prints a project's description and each series' properties as indented text or as a JSON
 * document, with ring values on request. RunInfo loads the project, then SeriesText or SeriesJson
 * formats each series in project order. Both use Kind and SapwoodRing, so the text and the JSON
 * agree. Multi-line descriptions and ring notes are re-indented so that every line stays under its
 * heading.
 */
#include "tools/xylomet-tool/info_command.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

#include "app/data/project_file.h"
#include "tools/xylomet-tool/project_loading.h"
#include "tools/xylomet-tool/tool_output.h"

namespace {

// The Density flag alone decides the label.
QString Kind(const TMeasurementObject& series) {
  return series.Density ? QStringLiteral("early/latewood") : QStringLiteral("ring width");
}

// The ring the program draws the sapwood border above (1-based), as the measurement list shows
// it; none for a border before the first ring or one left beyond the last by deletions.
std::optional<int> SapwoodRing(const TMeasurementObject& series) {
  // Sapwood is the count of rings below the border: Sapwood 10 in a 50-ring series reports ring
  // 11, while 0, a negative value, or 50 and above give none.
  if (series.Sapwood <= 0 || series.Sapwood >= static_cast<int>(series.Measurements.size()))
    return std::nullopt;
  return series.Sapwood + 1;
}

QJsonObject SeriesJson(const TMeasurementObject& series, bool values) {
  QJsonObject object{{"name", series.Name},
                     {"species", series.Species},
                     {"kind", Kind(series)},
                     {"pith", series.Mark},
                     {"sapwood", SapwoodRing(series) ? QJsonValue(*SapwoodRing(series)) : QJsonValue()},
                     {"rings", static_cast<qint64>(series.Measurements.size())}};
  if (values) {
    QJsonArray rings;
    for (const auto& ring : series.Measurements) {
      QJsonObject r;
      // Density series store early- and latewood widths, the others a single ring width. Both are
      // written as doubles.
      if (series.Density) {
        r.insert("ew", static_cast<double>(ring->EW));
        r.insert("lw", static_cast<double>(ring->LW));
      } else {
        r.insert("rw", static_cast<double>(ring->RingWidth));
      }
      // An info key appears only for rings that carry a note.
      if (!ring->Info.isEmpty()) r.insert("info", ring->Info);
      rings.append(r);
    }
    object.insert("values", rings);
  }
  return object;
}

QString Indented(const QString& text, const QString& indent) {
  QString out = text;
  // CRLF becomes LF first, so the next replacement leaves no stray CR. Every later line then
  // starts with the indent, e.g. "a\r\nb" with two spaces becomes "a\n  b".
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(u'\n', u'\n' + indent);
  return out;
}

QString SeriesText(const TMeasurementObject& series, bool values) {
  QString text = QStringLiteral("Series \"%1\"\n").arg(series.Name);
  text += QStringLiteral("  Species: %1\n").arg(series.Species);
  text += QStringLiteral("  Kind: %1\n").arg(Kind(series));
  text += QStringLiteral("  Pith: %1\n").arg(series.Mark ? "yes" : "no");
  const auto sapwood = SapwoodRing(series);
  text += QStringLiteral("  Sapwood: %1\n")
              .arg(sapwood ? QStringLiteral("border above ring %1").arg(*sapwood) : QStringLiteral("none"));
  text += QStringLiteral("  Rings: %1\n").arg(series.Measurements.size());
  if (!values) return text;
  int number = 0;
  for (const auto& ring : series.Measurements) {
    // Rings are numbered from 1 and right-aligned in five columns.
    text += QStringLiteral("  %1").arg(++number, 5);
    if (series.Density)
      text += QStringLiteral("  EW %1  LW %2").arg(FormatWidth(ring->EW, u'.'), FormatWidth(ring->LW, u'.'));
    else
      text += QStringLiteral("  %1").arg(FormatWidth(ring->RingWidth, u'.'));
    if (!ring->Info.isEmpty()) text += QStringLiteral("  ; %1").arg(Indented(ring->Info, QStringLiteral("    ")));
    text += u'\n';
  }
  return text;
}

}  // namespace

int RunInfo(const ToolArguments& arguments) {
  // Rejects options that have no meaning for info before the project is loaded.
  if (const QString error = OptionsNotApplying(arguments, QStringLiteral("info")); !error.isEmpty())
    return Fail(QString(), error);
  const auto project = LoadProjectForTool(arguments.Input);
  if (!project) return 1;
  // The JSON route returns on its own; the text route below is skipped.
  if (arguments.Json) {
    QJsonArray series;
    for (const auto& s : project->MOS) series.append(SeriesJson(*s, arguments.Values));
    const QJsonObject root{{"file", arguments.Input},
                           {"description", project->Description},
                           {"series", series}};
    PrintOut(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented)));
    return 0;
  }
  QString text = QStringLiteral("Project: %1\n").arg(arguments.Input);
  // The description's continuation lines are indented by two spaces, so they stay under the
  // heading.
  text += QStringLiteral("Description: %1\n").arg(Indented(project->Description, QStringLiteral("  ")));
  text += QStringLiteral("Series: %1\n").arg(project->MOS.size());
  for (const auto& s : project->MOS) text += SeriesText(*s, arguments.Values);
  PrintOut(text);
  return 0;
}
