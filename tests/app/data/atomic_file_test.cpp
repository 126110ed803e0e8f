// The atomic file writer on real file systems: a full one, write-protected files, leftovers of
// killed saves. The project writer is checked through it end to end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>

#include "app/data/atomic_file.h"
#include "app/data/project_file.h"
#include "project_fixture.h"
#include "tests/support/full_file_system.h"

namespace {

QStringList FilesIn(const QString& dir) {
  QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden);
  files.removeAll(QStringLiteral(".filler"));
  files.sort();
  return files;
}

mode_t ModeOf(const QString& path) {
  struct stat st{};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 07777;
}

// Qt 6.4's QSaveFile lost the error of its last buffered block: small files became empty.
TEST(AtomicFile, FullDiskKeepsTheOldFileAndSaysWhy) {
  FullFileSystem fs;
  SCOPED_TRACE(fs.Kind());
  const QString path = fs.FilePath(QStringLiteral("site17.xylm"));
  WriteAll(path, "old contents");
  auto project = MakeProject({3}, false);  // well under one buffer: only the final flush fails
  project->Changed = true;
  RecordingProgress progress;
  for (const QByteArray& bytes : {QByteArray(1000, 'a'), QByteArray(3 << 20, 'b')}) {
    FullFileSystem::Full full(fs);
    const QString error = WriteWholeFile(path, bytes);
    EXPECT_EQ(error, QStringLiteral("Cannot write file \"%1\". %2").arg(path, fs.Cause()));
    const auto result = WriteProjectFile(*project, path, {}, progress);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Error, QStringLiteral("Cannot write file \"%1\". %2").arg(path, fs.Cause()));
  }
  EXPECT_TRUE(project->Changed);
  EXPECT_EQ(ReadAll(path), "old contents");
  EXPECT_EQ(FilesIn(fs.Path()), QStringList{"site17.xylm"});
}

TEST(AtomicFile, WriteProtectedFileIsRefusedEvenForRoot) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("locked.xylm"));
  WriteAll(path, "kept");
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
  const QString error = WriteWholeFile(path, "new");
  EXPECT_EQ(error, QStringLiteral("Cannot create file \"%1\". %2").arg(path, qt_error_string(EACCES)));
  EXPECT_EQ(ReadAll(path), "kept");
  EXPECT_EQ(ModeOf(path), 0444u);
  EXPECT_EQ(FilesIn(dir.path()), QStringList{"locked.xylm"});
}

TEST(AtomicFile, ReplacedFileKeepsItsPermissionsAndNewOnesFollowTheUmask) {
  QTemporaryDir dir;
  const QString kept = dir.filePath(QStringLiteral("kept.txt"));
  WriteAll(kept, "x");
  ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
  ASSERT_TRUE(WriteWholeFile(kept, "yy").isEmpty());
  EXPECT_EQ(ReadAll(kept), "yy");
  EXPECT_EQ(ModeOf(kept), 0640u);

  const mode_t mask = ::umask(022);
  const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
  ASSERT_TRUE(WriteWholeFile(fresh, "z").isEmpty());
  ::umask(mask);
  EXPECT_EQ(ModeOf(fresh), 0644u);  // not mkstemp's 0600
}

TEST(AtomicFile, TemporaryFileIsNamedAfterTheTargetAndLeftoversGoAtTheNextSave) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("site17.xylm"));
  {
    AtomicFileWriter writer(path);
    ASSERT_TRUE(writer.Open());
    EXPECT_TRUE(writer.TemporaryName().startsWith(path + QStringLiteral(".saving-")))
        << writer.TemporaryName().toStdString();
    EXPECT_TRUE(QFile::exists(writer.TemporaryName()));
  }  // never committed: gone, and no target either
  EXPECT_TRUE(FilesIn(dir.path()).isEmpty());

  // What saves killed mid-write leave behind, and files that only look similar.
  const QStringList stale = {"site17.xylm.saving-Ab3xQz", "site17.xylm.saving-000000"};
  const QStringList others = {"site17.xylm.saving-notes", "site1.xylm.saving-Ab3xQz",
                              "other.xylm.saving-Ab3xQz"};
  for (const QString& name : stale + others) WriteAll(dir.filePath(name), "partial");
  ASSERT_TRUE(WriteWholeFile(path, "whole").isEmpty());
  QStringList expected = others + QStringList{"site17.xylm"};
  expected.sort();
  EXPECT_EQ(FilesIn(dir.path()), expected);
}

}  // namespace
