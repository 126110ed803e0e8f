/*
 * Finds journal files in a folder that no running program holds and decodes each into its header's
 * project file and label, the later changes and a net ring count. A declined journal is renamed
 * aside.
 */
#include "app/ui/journal/abandoned_journals.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "app/journal/journal_file.h"
#include "app/ui/journal/journal_keeper.h"

namespace {

QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

std::vector<TAbandonedJournal> FindAbandonedJournals(const QString& folder) {
  std::vector<TAbandonedJournal> found;
  const QFileInfoList files =
      QDir(folder).entryInfoList({QStringLiteral("*") + QLatin1String(TJournalKeeper::kSuffix)},
                                 QDir::Files, QDir::Name);
  for (const QFileInfo& file : files) {
    const std::string path = file.absoluteFilePath().toStdString();
    if (!journal::IsAbandoned(path)) continue;  // a running program keeps it
    std::string error;
    const auto contents = journal::ReadJournal(path, error);
    if (!contents || contents->Records.empty()) continue;
    TAbandonedJournal j;
    j.Path = file.absoluteFilePath();
    if (contents->TornTail)
      j.Problem = QStringLiteral("The last change was cut off when the program stopped.");
    bool first = true;
    for (const auto& record : contents->Records) {
      auto change = journal::Decode(record, error);
      if (!change) {
        // Reading stops at the first damaged record; the changes before it are kept, and this text
        // replaces any torn-tail note.
        j.Problem = QStringLiteral("Part of the journal is damaged: ") + FromUtf8(error);
        break;
      }
      if (first) {
        const auto* header = std::get_if<journal::Header>(&*change);
        // A first record that is not a header leaves first true, so the file is skipped below; a
        // file whose first record is damaged is skipped the same way.
        if (!header) break;  // every journal starts with its header
        j.ProjectFile = FromUtf8(header->ProjectFile);
        j.Label = FromUtf8(header->Label);
        first = false;
        continue;
      }
      if (std::holds_alternative<journal::InsertMeasurement>(*change)) ++j.RingsMeasured;
      // This is a net count: five inserts and seven removals give -2, which is raised to 0 below.
      if (std::holds_alternative<journal::RemoveMeasurement>(*change)) --j.RingsMeasured;
      j.Changes.push_back(std::move(*change));
    }
    if (first) continue;
    j.RingsMeasured = std::max(0, j.RingsMeasured);
    found.push_back(std::move(j));
  }
  return found;
}

QString RestoreQuestion(const TAbandonedJournal& journal) {
  return QStringLiteral(
             "XYLOMET was not closed properly. Restore the %1 rings measured in project %2 since "
             "it was last saved?")
      .arg(journal.RingsMeasured)
      .arg(QDir::toNativeSeparators(journal.Label));
}

QString SetAside(const QString& path) {
  const QString stamp =
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
  QString target = path + QStringLiteral(".declined-") + stamp;
  // Another decline within the same second gets -2, then -3 and so on, so no earlier set-aside
  // file is overwritten.
  for (int n = 2; QFileInfo::exists(target); ++n)
    target = path + QStringLiteral(".declined-%1-%2").arg(stamp).arg(n);
  // The result is empty when the rename fails, and the journal then keeps its name.
  return QFile::rename(path, target) ? target : QString();
}
