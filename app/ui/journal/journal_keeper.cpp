#include "app/ui/journal/journal_keeper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "app/data/project_state.h"
#include "app/data/records.h"
#include "app/journal/journal_file.h"

struct TJournalKeeper::Entry {
  const TProject* Project = nullptr;
  TProjectChanges Changes;
  // True when the base is the project's file; false when it is an empty project.
  bool FromFile = false;
  QString BaseFile;  // the file the base was read from or saved to
  std::unique_ptr<journal::JournalWriter> Writer;
  // Changes collected but not yet on the disk (a write failed): written first next time.
  std::vector<journal::Change> Pending;
};

TJournalKeeper::TJournalKeeper(TProjectState& projects, QString folder)
    : projects_(projects), folder_(std::move(folder)) {}

TJournalKeeper::~TJournalKeeper() = default;

QString TJournalKeeper::DefaultFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
      .filePath(QStringLiteral("journal"));
}

TJournalKeeper::Entry* TJournalKeeper::Find(const TProject* project) const {
  for (const auto& e : entries_)
    if (e->Project == project) return e.get();
  return nullptr;
}

TJournalKeeper::Entry& TJournalKeeper::EntryFor(const TProject& project) {
  if (Entry* e = Find(&project)) return *e;
  auto entry = std::make_unique<Entry>();
  entry->Project = &project;
  entries_.push_back(std::move(entry));
  return *entries_.back();
}

void TJournalKeeper::Remove(Entry& entry) {
  const QString path = entry.Writer ? QString::fromStdString(entry.Writer->Path()) : QString();
  entry.Writer.reset();
  entry.Pending.clear();
  if (!path.isEmpty()) QFile::remove(path);
}

void TJournalKeeper::Opened(const TProject& project) {
  Entry& e = EntryFor(project);
  Remove(e);
  e.Changes.Reset(project);
  e.FromFile = true;
  e.BaseFile = project.Filename;
}

void TJournalKeeper::Created(const TProject& project) {
  Entry& e = EntryFor(project);
  Remove(e);
  e.Changes = TProjectChanges();
  e.FromFile = false;
  e.BaseFile.clear();
}

void TJournalKeeper::Saved(const TProject& project) {
  if (!project.Changed) {
    Opened(project);
    return;
  }
  // Something changed while the file was written (a ring measured meanwhile): which of it the
  // file holds is unknown, so the journal starts over from nothing and holds the whole project.
  Created(project);
}

void TJournalKeeper::Forget(const TProject* project) {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [project](const auto& e) { return e->Project == project; });
  if (it == entries_.end()) return;
  Remove(**it);
  entries_.erase(it);
}

void TJournalKeeper::ForgetAll() {
  for (auto& e : entries_) Remove(*e);
  entries_.clear();
}

const TProjectChanges* TJournalKeeper::Changes(const TProject* project) const {
  const Entry* e = Find(project);
  return e ? &e->Changes : nullptr;
}

QString TJournalKeeper::JournalPath(const TProject* project) const {
  const Entry* e = Find(project);
  return e && e->Writer ? QString::fromStdString(e->Writer->Path()) : QString();
}

bool TJournalKeeper::Write(Entry& e, const TProject& project, QString& error) {
  for (auto& c : e.Changes.Collect(project)) e.Pending.push_back(std::move(c));
  if (e.Pending.empty()) return true;
  std::string failure;
  if (!e.Writer) {
    if (!QDir().mkpath(folder_)) {
      error = QStringLiteral("%1: the folder cannot be created").arg(QDir::toNativeSeparators(folder_));
      return false;
    }
    // A name that sorts by time and never meets another program's journal.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name;
    do {
      name = QStringLiteral("%1-%2-%3%4")
                 .arg(stamp)
                 .arg(QCoreApplication::applicationPid())
                 .arg(++created_)
                 .arg(QLatin1String(kSuffix));
    } while (QFileInfo::exists(QDir(folder_).filePath(name)));
    const std::string path = QDir(folder_).filePath(name).toStdString();
    auto writer = journal::JournalWriter::Create(path, failure);
    if (!writer) {
      error = QString::fromStdString(failure);
      return false;
    }
    journal::Header header;
    header.ProjectFile = e.FromFile ? e.BaseFile.toStdString() : std::string();
    header.Label = project.Filename.toStdString();
    header.CreatedUnixSeconds = QDateTime::currentSecsSinceEpoch();
    e.Pending.insert(e.Pending.begin(), header);
    e.Writer = std::move(writer);
  }
  std::vector<std::vector<std::uint8_t>> records;
  records.reserve(e.Pending.size());
  for (const auto& c : e.Pending) records.push_back(journal::Encode(c));
  if (!e.Writer->Append(records, failure)) {
    error = QString::fromStdString(failure);
    return false;
  }
  e.Pending.clear();
  return true;
}

bool TJournalKeeper::Record(QString& error) {
  // Journals of projects that were closed go with them.
  for (auto it = entries_.begin(); it != entries_.end();) {
    const bool open = std::any_of(projects_.OpenProjects.begin(), projects_.OpenProjects.end(),
                                  [&](const auto& p) { return p.get() == (*it)->Project; });
    if (open) {
      ++it;
    } else {
      Remove(**it);
      it = entries_.erase(it);
    }
  }
  bool ok = true;
  for (const auto& p : projects_.OpenProjects) {
    if (!Find(p.get())) Opened(*p);  // not announced: what it holds counts as its base
    QString failure;
    if (!Write(EntryFor(*p), *p, failure)) {
      if (ok) error = failure;
      ok = false;
    }
  }
  return ok;
}
