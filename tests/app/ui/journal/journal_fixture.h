/*
 * Shared base for the journal tests. The constructor makes sure a QCoreApplication exists, writes
 * a one-series project with three pictured rings to a temporary file, and creates a keeper that
 * journals into a subfolder of the same temporary directory. Tests then Open that file into
 * `projects`, change it and call Record.
 */
#pragma once
// A project saved to a real file, opened into the program's project state, and a journal
// keeper over a temporary folder, as the program has them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/data/progress_reporter.h"
#include "app/data/project_file.h"
#include "app/data/project_state.h"
#include "app/data/records.h"
#include "app/ui/journal/journal_keeper.h"

// A small 16 by 12 RGB picture whose bytes depend on `shade`, so rings given different shades get
// different images.
inline TJpegPicture TestPicture(std::uint8_t shade) {
  std::vector<std::uint8_t> rgb(16 * 12 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(shade + i % 13);
  TJpegPicture p(85);
  p.EncodeRgb(16, 12, rgb);
  return p;
}

class JournalFixture : public ::testing::Test {
 protected:
  JournalFixture() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    // QCoreApplication needs argc and argv to stay valid while it lives, hence the statics. It is
    // created only once for the whole test run.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    projectFile = dir.filePath(QStringLiteral("site.xylm"));
    TProject saved;
    saved.Filename = projectFile;
    saved.Description = QStringLiteral("two radii");
    auto& s = saved.AddSeries(std::make_unique<TMeasurementObject>(&saved));
    s.Name = QStringLiteral("OAK1");
    for (int r = 0; r < 3; ++r) {
      auto& m = s.AddMeasurement(std::make_unique<TMeasurement>(85));
      m.RingWidth = 100 + r;
      m.Img = TestPicture(static_cast<std::uint8_t>(r * 40));
    }
    EXPECT_TRUE(Write(saved, projectFile));
    // `projects` is declared before `keeper`, so it is constructed first and destroyed last.
    keeper = std::make_unique<TJournalKeeper>(projects, Folder());
  }

  QString Folder() const { return dir.filePath(QStringLiteral("journal")); }

  static bool Write(TProject& project, const QString& file) {
    NoProgress progress;
    return WriteProjectFile(project, file, ProjectWriteOptions{}, progress).Ok;
  }

  // Opens the saved project as the program does and announces it to the keeper.
  TProject* Open(TProjectState& state, TJournalKeeper& k, const QString& file) {
    auto project = std::make_unique<TProject>();
    NoProgress progress;
    if (!ReadProjectFile(*project, file, ProjectReadOptions{}, progress).Ok) return nullptr;
    TProject& p = state.AddOpenedProject(std::move(project));
    // The keeper learns of the project only through Opened, after it has been added to the state.
    k.Opened(p);
    return &p;
  }

  static QByteArray Bytes(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }

  void Record() {
    QString error;
    // A failed Record stops the test and prints the keeper's error text.
    ASSERT_TRUE(keeper->Record(error)) << error.toStdString();
  }

  QTemporaryDir dir;
  QString projectFile;
  TProjectState projects;
  std::unique_ptr<TJournalKeeper> keeper;
};
