// The manual renderer: a source with a picture becomes a PDF that carries the picture; a picture
// that cannot be read fails with its name and leaves no PDF behind.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Exit code and standard error of one renderer run; the failure case searches `errors` for the
// missing picture's name.
struct RenderResult {
  int exitCode;
  QString errors;
};

// Runs the tool with the source and the output path and waits up to 60 s. A timeout is recorded as
// a test failure, but the exit code and error text are still returned to the caller.
RenderResult Render(const QString& source, const QString& pdf) {
  QProcess tool;
  tool.start(QStringLiteral(MANUAL_PDF_PATH), {source, pdf});
  EXPECT_TRUE(tool.waitForFinished(60000));
  return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
}

void WriteText(const QString& file, const QByteArray& text) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// The good source has a heading, a paragraph, a picture reference relative to the source folder
// and a table. The bad source refers to a picture that was never written.
TEST(ManualPdfTest, PictureIsEmbeddedAndAMissingOneFails) {
  QTemporaryDir dir;
  QImage picture(300, 200, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("shot.png"))));
  const QString good = dir.filePath(QStringLiteral("good.md"));
  WriteText(good, "# Title\n\nSome text.\n\n![A window](shot.png)\n\n| a | b |\n|---|---|\n| 1 | 2 |\n");
  const QString pdf = dir.filePath(QStringLiteral("good.pdf"));
  const RenderResult ok = Render(good, pdf);
  ASSERT_EQ(ok.exitCode, 0) << ok.errors.toStdString();
  QFile out(pdf);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QByteArray bytes = out.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  // A PDF holds this dictionary entry only for an embedded image object, so the picture really
  // went into the file.
  EXPECT_TRUE(bytes.contains("/Subtype /Image"));

  const QString bad = dir.filePath(QStringLiteral("bad.md"));
  WriteText(bad, "# Title\n\n![gone](missing.png)\n");
  const QString badPdf = dir.filePath(QStringLiteral("bad.pdf"));
  const RenderResult failed = Render(bad, badPdf);
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_TRUE(failed.errors.contains(QStringLiteral("missing.png"))) << failed.errors.toStdString();
  // A failed render must remove or never create its output, not leave a partial PDF.
  EXPECT_FALSE(QFile::exists(badPdf));
}

}  // namespace
