/*
 * Tests the text-to-Windows-1252 conversion and the writing of export files. Lines are written in
 * that code page, each ending in CR LF. On failure the result has a false Ok and an Error that
 * names the path. A failed write to a missing folder leaves nothing behind, and a failed overwrite
 * on a full disk keeps the old file's content.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/export/ansi_codepage.h"
#include "app/export/export_file.h"
#include "tests/support/full_file_system.h"

namespace {

TEST(AnsiCodePage, MapsWindows1252AndMarksTheRest) {
  const struct {
    const char* utf8;
    QByteArray ansi;
  } cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"M\xC3\xBCller \xC3\xA4\xC3\x9F", "M\xFCller \xE4\xDF"},
      {"\xE2\x82\xAC \xE2\x80\x93", "\x80 \x96"},  // euro sign, en dash
      {"\xE4\xB8\xAD\xF0\x9F\x8C\xB3x", "??x"},     // CJK, emoji
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ToAnsiCodePage(QString::fromUtf8(c.utf8)), c.ansi) << c.utf8;
}

TEST(ExportFile, EveryLineEndsWithCrLf) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.fh"));
  ASSERT_TRUE(WriteExportFile(path, {QStringLiteral("HEADER:"), QString(), QString::fromUtf8("\xC3\xA4")}).Ok);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The empty middle line still gets its own CR LF, and so does the last line: three lines give
  // three pairs.
  EXPECT_EQ(file.readAll(), QByteArray("HEADER:\r\n\r\n\xE4\r\n"));
}

TEST(ExportFile, FailureLeavesNoFileAndSaysWhy) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("missing/out.rwl"));
  const auto result = WriteExportFile(path, {QStringLiteral("x")});
  EXPECT_FALSE(result.Ok);
  EXPECT_TRUE(result.Error.contains(QDir::toNativeSeparators(path))) << result.Error.toStdString();
  // The directory stays empty: the missing folder is not created and no partial file is left.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(ExportFile, FullDiskKeepsTheOldFileAndSaysWhy) {
  FullFileSystem fs;
  SCOPED_TRACE(fs.Kind());
  const QString path = fs.FilePath(QStringLiteral("site17.rwl"));
  ASSERT_TRUE(WriteExportFile(path, {QStringLiteral("old")}).Ok);
  FullFileSystem::Full full(fs);
  const auto result = WriteExportFile(path, {QStringLiteral("AB0001  0000   120   999")});
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(result.Error, QStringLiteral("Cannot write file \"%1\". %2").arg(path, fs.Cause()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The old content, written earlier with its CR LF, outlives the refused overwrite.
  EXPECT_EQ(file.readAll(), QByteArray("old\r\n"));
}

}  // namespace
