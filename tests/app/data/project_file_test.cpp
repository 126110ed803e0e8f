/*
 * Tests project files. WriteProjectFile turns a TProject into XML, with pictures stored as Base64
 * JPEG inside CDATA, and ReadProjectFile rebuilds the records from that text, including
 * hand-written files of odd shape or code page. The fixture shares a temporary directory and one
 * RecordingProgress, so tests can check the progress texts, maximum and steps, and that progress
 * is hidden at the end. Write options carry whether measurement pictures are saved and the decimal
 * separator; read options carry the JPEG quality for new pictures and the separator. Failures must
 * keep Changed set, report a fixed error with a detail, and leave an existing file whole.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <QDir>

#include "app/data/base64.h"
#include "app/data/project_file.h"
#include "project_fixture.h"

namespace {

// Every written file begins with this declaration.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

QByteArray EncodeBase64(const TJpegPicture& picture) {
  return EncodeBase64Stream(picture.JpegStream());
}

class ProjectFile : public ::testing::Test {
 protected:
  // Files live in the temporary directory, which goes away with the fixture. The default name is
  // the one the round-trip tests write and read.
  QString Path(const QString& name = QStringLiteral("project.xylm")) const {
    return dir_.filePath(name);
  }

  // Writes the bytes verbatim to hand.xylm and reads them back, so a test can feed text the writer
  // would never produce.
  ProjectReadResult ReadText(const QByteArray& xml, TProject& project,
                             ProjectReadOptions options = {}) {
    WriteAll(Path(QStringLiteral("hand.xylm")), xml);
    return ReadProjectFile(project, Path(QStringLiteral("hand.xylm")), options, progress_);
  }

  QTemporaryDir dir_;
  RecordingProgress progress_;
};

// Compares every stored field, series by series and ring by ring. measurementPictures is false
// when the file was written without measurement pictures.
void ExpectSameRecords(const TProject& a, const TProject& b, bool measurementPictures) {
  EXPECT_EQ(a.Description, b.Description);
  EXPECT_EQ(a.Image.JpegStream(), b.Image.JpegStream());
  ASSERT_EQ(a.MOS.size(), b.MOS.size());
  for (size_t s = 0; s < a.MOS.size(); ++s) {
    const TMeasurementObject& x = *a.MOS[s];
    const TMeasurementObject& y = *b.MOS[s];
    EXPECT_EQ(x.Name, y.Name);
    EXPECT_EQ(x.Description, y.Description);
    EXPECT_EQ(x.Species, y.Species);
    EXPECT_EQ(x.Location, y.Location);
    EXPECT_EQ(x.Density, y.Density);
    EXPECT_EQ(x.Mark, y.Mark);
    EXPECT_EQ(x.Sapwood, y.Sapwood);
    ASSERT_EQ(x.Measurements.size(), y.Measurements.size());
    for (size_t m = 0; m < x.Measurements.size(); ++m) {
      const TMeasurement& p = *x.Measurements[m];
      const TMeasurement& q = *y.Measurements[m];
      EXPECT_EQ(p.Info, q.Info);
      // The file holds widths to 15 significant digits.
      EXPECT_EQ(FormatWidth(p.RingWidth, u'.'), FormatWidth(q.RingWidth, u'.'));
      EXPECT_EQ(FormatWidth(p.EW, u'.'), FormatWidth(q.EW, u'.'));
      EXPECT_EQ(FormatWidth(p.LW, u'.'), FormatWidth(q.LW, u'.'));
      // Each read measurement's MO must point at the series it was read into.
      EXPECT_EQ(q.MO, &y);
      if (measurementPictures) {
        EXPECT_EQ(p.Img.JpegStream(), q.Img.JpegStream());
      }
    }
  }
}

TEST_F(ProjectFile, WrittenProjectReadsBackEqualInEveryStoredField) {
  auto project = MakeProject({3, 0, 2}, /*pictures=*/true);
  // Ampersand, angle brackets, quotes, CRLF and non-ASCII text must come back unchanged. Literal
  // line breaks in a hand-written attribute read as spaces, so this round trip only passes if the
  // writer does not store them literally.
  project->Description = QString::fromUtf8("Oak & <beech> \"quoted\"\r\nsecond line \xC3\xA4\xE2\x82\xAC");
  project->Image = NoisyPicture(320, 240);
  // The stream exceeds 64000 bytes, so its Base64 text is longer than any reader buffer.
  ASSERT_GT(project->Image.JpegStream().size(), 64000u);
  project->Changed = true;
  TMeasurementObject& ew = *project->MOS[2];
  ew.Density = true;
  ew.Mark = true;
  ew.Sapwood = 1;
  ew.Species = QStringLiteral("QUSP");
  ew.Location = QStringLiteral("Plot 7, Hill\tside");
  ew.Description = QStringLiteral("line 1\r\nline 2");
  ew.Measurements[0]->RingWidth = 0;
  ew.Measurements[0]->EW = 12.5L;
  ew.Measurements[0]->LW = 1.0L / 3.0L;
  ew.Measurements[1]->Info = QStringLiteral("frost ring ;; & <");
  project->MOS[0]->Measurements[2]->RingWidth = 123456.789L;

  const auto written = WriteProjectFile(*project, Path(), {}, progress_);
  ASSERT_TRUE(written.Ok) << written.Error.toStdString();
  // A successful save clears Changed and takes the path as Filename.
  EXPECT_FALSE(project->Changed);
  EXPECT_EQ(project->Filename, Path());

  TProject read;
  // Changed is set beforehand to show that a successful read clears it.
  read.Changed = true;
  const auto result = ReadProjectFile(read, Path(), {}, progress_);
  ASSERT_TRUE(result.Ok) << result.Detail.toStdString();
  EXPECT_EQ(result.UnreadablePictures, 0);
  EXPECT_FALSE(read.Changed);
  EXPECT_EQ(read.Filename, Path());
  EXPECT_EQ(read.ActiveSeries, read.MOS[0].get());
  EXPECT_FALSE(progress_.visible);
  ExpectSameRecords(*project, read, /*measurementPictures=*/true);
  EXPECT_EQ(read.MOS[2]->Measurements[0]->EW, 12.5L);
  // 12.5 survives exactly, but 123456.789L reads back only as the double nearest 123456.789.
  EXPECT_EQ(read.MOS[0]->Measurements[2]->RingWidth, static_cast<long double>(123456.789));
}

TEST_F(ProjectFile, EmptyProjectWritesOnlyItsProjectData) {
  TProject project;
  ASSERT_TRUE(WriteProjectFile(project, Path(), {}, progress_).Ok);
  // Even an empty project gets a PROJECTDATA element with zero counts, and the file ends in one
  // newline.
  EXPECT_EQ(ReadAll(Path()),
            QByteArray(kDeclaration) +
                "<XYLOMET><PROJECTDATA Description=\"\" SeriesCount=\"0\" ObjectCount=\"0\"/></XYLOMET>\n");
  TProject read;
  ASSERT_TRUE(ReadProjectFile(read, Path(), {}, progress_).Ok);
  EXPECT_TRUE(read.MOS.empty());
  EXPECT_EQ(read.ActiveSeries, nullptr);
}

TEST_F(ProjectFile, WriterLayoutAndProgress) {
  auto project = MakeProject({3, 5}, false);
  project->MOS[0]->Density = true;
  project->MOS[0]->Measurements[0]->RingWidth = 0;
  project->MOS[0]->Measurements[0]->EW = 166.5L;
  ASSERT_TRUE(WriteProjectFile(*project, Path(), {}, progress_).Ok);

  // Two series and eight rings give 2 + 8 + 1 = 11 steps against a maximum of 12. "Formatting
  // measurement data" appears once per series.
  EXPECT_EQ(progress_.maximum, 12);
  EXPECT_EQ(progress_.steps, 2 + 8 + 1);
  EXPECT_EQ(progress_.calls.front(), "begin Saving project | Creating XML core...");
  EXPECT_EQ(progress_.calls.back(), "line Saving project file");
  EXPECT_EQ(progress_.calls.count("line Formatting measurement data"), 2);

  const QByteArray text = ReadAll(Path());
  // Attributes come in a fixed order, booleans are written as true or false, an untouched Sapwood
  // is -1, and widths use the shortest form.
  EXPECT_TRUE(text.startsWith(
      QByteArray(kDeclaration) +
      "<XYLOMET><PROJECTDATA Description=\"\" SeriesCount=\"2\" ObjectCount=\"8\">"
      "<SERIES Name=\"Series 1\" Description=\"\" Rings=\"3\" Density=\"true\" Species=\"\" "
      "Location=\"\" Sapwood=\"-1\" Mark=\"false\">"
      "<MEASUREMENT Info=\"\" RW=\"0\" EW=\"166.5\" LW=\"0\"/>"
      "<MEASUREMENT Info=\"\" RW=\"1.25\" EW=\"0\" LW=\"0\"/>"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("<SERIES Name=\"Series 2\" Description=\"\" Rings=\"5\""));
  EXPECT_TRUE(text.endsWith("</SERIES></PROJECTDATA></XYLOMET>\n"));
}

TEST_F(ProjectFile, DecimalSeparatorFollowsTheUsersSetting) {
  auto project = MakeProject({1}, false);
  project->MOS[0]->Measurements[0]->RingWidth = 166.5L;
  // Write options are the picture flag and the separator; a comma writes 166.5 as 166,5.
  ASSERT_TRUE(WriteProjectFile(*project, Path(), {true, u','}, progress_).Ok);
  EXPECT_TRUE(ReadAll(Path()).contains("RW=\"166,5\""));

  TProject comma;
  // Read options are the JPEG quality for new pictures and the separator.
  ASSERT_TRUE(ReadProjectFile(comma, Path(), {90, u','}, progress_).Ok);
  EXPECT_EQ(comma.MOS[0]->Measurements[0]->RingWidth, 166.5L);
  // Read under a point setting, the comma is not a number.
  TProject point;
  EXPECT_FALSE(ReadProjectFile(point, Path(), {90, u'.'}, progress_).Ok);
}

TEST_F(ProjectFile, SaveImagesOffDropsOnlyMeasurementPictures) {
  auto project = MakeProject({2}, true);
  project->Image = MakePicture(8, 8, 100);
  // With picture saving off, the project picture is still written, so exactly one Image element
  // remains.
  ASSERT_TRUE(WriteProjectFile(*project, Path(), {false, u'.'}, progress_).Ok);
  EXPECT_EQ(ReadAll(Path()).count("<Image>"), 1);
  TProject read;
  ASSERT_TRUE(ReadProjectFile(read, Path(), {}, progress_).Ok);
  EXPECT_EQ(read.Image.JpegStream(), project->Image.JpegStream());
  EXPECT_TRUE(read.MOS[0]->Measurements[0]->Img.Empty());
  ExpectSameRecords(*project, read, /*measurementPictures=*/false);
}

TEST_F(ProjectFile, ReaderUsesTheCurrentJpegQualityAndReportsItsProgress) {
  auto project = MakeProject({2, 3}, false);
  ASSERT_TRUE(WriteProjectFile(*project, Path(QStringLiteral("a-rather-long-folder-name-for-this-test.xylm")), {}, progress_).Ok);
  RecordingProgress progress;
  TProject read;
  const QString path = Path(QStringLiteral("a-rather-long-folder-name-for-this-test.xylm"));
  ASSERT_TRUE(ReadProjectFile(read, path, {50, u'.'}, progress).Ok);
  // Pictures made while reading take the quality from the options, 50 here.
  EXPECT_EQ(read.MOS[1]->Measurements[2]->Img.CompressionQuality(), 50);
  EXPECT_EQ(progress.calls.front(), QStringLiteral("begin Loading project %1 | ").arg(ShortenPath(path)));
  // Five rings in two series give 7 for both the maximum and the steps.
  EXPECT_EQ(progress.maximum, 5 + 2);
  EXPECT_EQ(progress.steps, 2 + 5);
  EXPECT_FALSE(progress.visible);
}

TEST(ShortenPath, KeepsShortNamesAndCutsLongOnes) {
  const QString sixty = QStringLiteral("/home/lab/dendro/projects/2024/oak-chronology/site-17.xylm").rightJustified(60, u'x');
  // A path over 50 characters keeps its first 21 and last 26 characters around "...", 50 in all. A
  // 51-character path also comes out at 50, and one of exactly 50 is left unchanged.
  EXPECT_EQ(ShortenPath(sixty), QStringLiteral("xx/home/lab/dendro/pr...ak-chronology/site-17.xylm"));
  EXPECT_EQ(ShortenPath(sixty.right(51)).size(), 50);
  EXPECT_EQ(ShortenPath(sixty.right(50)), sixty.right(50));
}

TEST(WidthFormat, ShortestGeneralFormWithFifteenDigits) {
  // Widths are written in shortest general form with up to 15 significant digits. Negative zero
  // becomes 0, 1/3 is cut at 15 digits, and very small or large values take a signed E exponent.
  const struct {
    long double value;
    const char* point;
  } cases[] = {
      {166.5L, "166.5"},      {0, "0"},           {123, "123"},
      {-0.0L, "0"},           {-42.125L, "-42.125"}, {1.0L / 3.0L, "0.333333333333333"},
      {2.0L / 3.0L * 100, "66.6666666666667"}, {0.0001L, "0.0001"},
      {1e-7L, "1E-7"},        {1.5e20L, "1.5E+20"}, {123456789012345.0L, "123456789012345"},
  };
  // Each value is also written and parsed with a comma. It must equal the double read from the
  // point form.
  for (const auto& c : cases) {
    EXPECT_EQ(FormatWidth(c.value, u'.'), QString::fromLatin1(c.point)) << c.point;
    long double back = -1;
    ASSERT_TRUE(ParseWidth(FormatWidth(c.value, u','), u',', back)) << c.point;
    EXPECT_EQ(static_cast<double>(back), QString::fromLatin1(c.point).toDouble()) << c.point;
  }
  long double width = 0;
  // Parsing refuses empty text, letters, a second separator or sign, the other separator,
  // hexadecimal, trailing junk and overflow such as 1e999.
  for (const char* bad : {"", "abc", "1.2.3", "1,5", "0x10", "1e999", "--1", "12a"})
    EXPECT_FALSE(ParseWidth(QString::fromLatin1(bad), u'.', width)) << bad;
  // Surrounding spaces, a leading plus, an exponent and a missing leading digit are all accepted.
  for (const char* good : {" 12.5 ", "+3", "-4", "1e2", ".5"})
    EXPECT_TRUE(ParseWidth(QString::fromLatin1(good), u'.', width)) << good;
}

// Hand-written files of every odd shape the format allows.
TEST_F(ProjectFile, HandWrittenFilesRead) {
  const QByteArray bom = "\xEF\xBB\xBF";
  TProject project;
  // Element and attribute names match regardless of case, and an empty ObjectCount does not stop
  // the read.
  const auto result = ReadText(
      bom + kDeclaration +
          "\r\n<xylomet>\n  <projectdata description=\"two\r\nlines\" ObjectCount=\"\">\n"
          "    <Series Name=\"A\" Density=\"True\" Mark=\"TRUE\" Sapwood=\"-1\">\n"
          "      <Measurement Info=\"x\" RW=\"1\" EW=\"2.5\" LW=\"3\"></Measurement>\n"
          "    </Series>\n"
          "    <SERIES Density=\"1\" Mark=\"yes\"/>\n"
          "    <SERIES Name=\"C\" Sapwood=\"abc\" Density=\"false\"/>\n"
          "    <MEASUREMENT RW=\"7\" EW=\"0\" LW=\"0\"/>\n"  // after the closed series: joins it
          "    <UNKNOWN foo=\"bar\"><MEASUREMENT RW=\"8\" EW=\"0\" LW=\"0\"/></UNKNOWN>\n"
          "  </projectdata>\n</xylomet>\n",
      project);
  ASSERT_TRUE(result.Ok) << result.Detail.toStdString();
  // Attribute values normalise literal line breaks to spaces, as XML requires.
  EXPECT_EQ(project.Description, "two lines");
  ASSERT_EQ(project.MOS.size(), 3u);
  EXPECT_TRUE(project.MOS[0]->Density);
  EXPECT_TRUE(project.MOS[0]->Mark);
  EXPECT_EQ(project.MOS[0]->Sapwood, -1);
  EXPECT_EQ(project.MOS[0]->Measurements[0]->EW, 2.5L);
  // A series without attributes gets an empty name. Only a case-insensitive "true" counts as true,
  // so "1" and "yes" read as false.
  EXPECT_EQ(project.MOS[1]->Name, "");
  EXPECT_FALSE(project.MOS[1]->Density);
  EXPECT_FALSE(project.MOS[1]->Mark);
  EXPECT_EQ(project.MOS[1]->Sapwood, 0);  // missing
  EXPECT_EQ(project.MOS[2]->Sapwood, 0);  // not an integer
  // The measurement after the closed series C and the one inside the unknown element both join C,
  // the series started last.
  ASSERT_EQ(project.MOS[2]->Measurements.size(), 2u);
  EXPECT_EQ(project.MOS[2]->Measurements[1]->RingWidth, 8.0L);
  // After a read, the first series is the active one.
  EXPECT_EQ(project.ActiveSeries, project.MOS[0].get());
}

// Files written by hand in another code page read as before: single-byte and double-byte.
TEST_F(ProjectFile, HandWrittenFilesInOtherCodePagesRead) {
  // Description bytes are read in the code page the declaration names and compared with the
  // expected text, given as UTF-8. The CDATA picture must still load after conversion.
  const struct {
    QByteArray declared;
    QByteArray description;
    const char* expected;  // UTF-8
  } cases[] = {
      {"windows-1252", "\xE4\x80\x96", "\xC3\xA4\xE2\x82\xAC\xE2\x80\x93"},
      {"Shift_JIS", "\x93\xFA\x96\x7B]]>", "\xE6\x97\xA5\xE6\x9C\xAC]]>"},
      {"ISO-8859-15", "\xA4", "\xE2\x82\xAC"},
  };
  for (const auto& c : cases) {
    TProject project;
    const auto result = ReadText("<?xml version=\"1.0\" encoding=\"" + c.declared + "\"?><XYLOMET><PROJECTDATA Description=\"" +
                                     c.description + "\"/><SERIES Name=\"s\"><MEASUREMENT RW=\"1\" EW=\"0\" LW=\"0\"><Image><![CDATA[" +
                                     EncodeBase64(MakePicture(8, 8, 40)) + "]]></Image></MEASUREMENT></SERIES></XYLOMET>",
                                 project);
    ASSERT_TRUE(result.Ok) << c.declared.constData() << ": " << result.Detail.toStdString();
    EXPECT_EQ(project.Description, QString::fromUtf8(c.expected)) << c.declared.constData();
    EXPECT_EQ(project.MOS[0]->Measurements[0]->Img.Width(), 8) << c.declared.constData();
  }
}

TEST_F(ProjectFile, PicturesAttachToTheMeasurementStartedLast) {
  const QByteArray picture = EncodeBase64(MakePicture(8, 8, 10));
  TProject project;
  // An Image goes to the measurement started last, even outside that element. With no measurement
  // since the last SERIES, it goes to the project.
  const auto result = ReadText(
      QByteArray(kDeclaration) + "<XYLOMET><PROJECTDATA>"
      "<SERIES Name=\"A\"><MEASUREMENT RW=\"1\" EW=\"0\" LW=\"0\"><Image><![CDATA[" + picture +
          "]]></Image></MEASUREMENT>"
          "<MEASUREMENT RW=\"2\" EW=\"0\" LW=\"0\"/><Image><![CDATA[" + picture + "]]></Image>"
          "</SERIES><SERIES Name=\"B\"><Image><![CDATA[" + picture + "]]></Image></SERIES>"
          "</PROJECTDATA></XYLOMET>",
      project);
  ASSERT_TRUE(result.Ok) << result.Detail.toStdString();
  EXPECT_EQ(project.MOS[0]->Measurements[0]->Img.Width(), 8);
  EXPECT_EQ(project.MOS[0]->Measurements[1]->Img.Width(), 8);  // outside its element
  EXPECT_EQ(project.Image.Width(), 8);  // no measurement since the last SERIES
}

TEST_F(ProjectFile, DamagedPicturesAreLeftEmptyAndCounted) {
  const QByteArray good = EncodeBase64(MakePicture(8, 8, 10));
  TProject project;
  // Three pictures are damaged: the project picture, the non-Base64 "@@@@" and a good stream cut
  // by one character.
  const auto result = ReadText(
      QByteArray(kDeclaration) + "<XYLOMET><PROJECTDATA><Image><![CDATA[bm90IGEganBlZw==]]></Image>"
      "<SERIES Name=\"A\">"
      "<MEASUREMENT RW=\"1\" EW=\"0\" LW=\"0\"><Image><![CDATA[@@@@]]></Image></MEASUREMENT>"
      "<MEASUREMENT RW=\"2\" EW=\"0\" LW=\"0\"><Image><![CDATA[" + good.left(good.size() - 1) +
          "]]></Image></MEASUREMENT>"
          "<MEASUREMENT RW=\"3\" EW=\"0\" LW=\"0\"><Image><![CDATA[" + good + "]]></Image></MEASUREMENT>"
          "</SERIES></PROJECTDATA></XYLOMET>",
      project);
  // A damaged picture does not fail the load. It stays empty, is counted in UnreadablePictures,
  // and its measurement keeps its widths.
  ASSERT_TRUE(result.Ok) << result.Detail.toStdString();
  EXPECT_EQ(result.UnreadablePictures, 3);
  EXPECT_TRUE(project.Image.Empty());
  ASSERT_EQ(project.MOS[0]->Measurements.size(), 3u);
  EXPECT_EQ(project.MOS[0]->Measurements[1]->RingWidth, 2.0L);
  EXPECT_TRUE(project.MOS[0]->Measurements[1]->Img.Empty());
  EXPECT_EQ(project.MOS[0]->Measurements[2]->Img.Width(), 8);
}

TEST_F(ProjectFile, LoadFailures) {
  const QByteArray good = QByteArray(kDeclaration) +
                          "<XYLOMET><PROJECTDATA><SERIES Name=\"A\">"
                          "<MEASUREMENT RW=\"1\" EW=\"0\" LW=\"0\"/></SERIES></PROJECTDATA></XYLOMET>";
  const struct {
    const char* what;
    QByteArray text;
  } cases[] = {
      {"missing RW", "<XYLOMET><PROJECTDATA><SERIES><MEASUREMENT EW=\"0\" LW=\"0\"/></SERIES></PROJECTDATA></XYLOMET>"},
      {"LW not a number", "<XYLOMET><PROJECTDATA><SERIES><MEASUREMENT RW=\"1\" EW=\"0\" LW=\"x\"/></SERIES></PROJECTDATA></XYLOMET>"},
      {"RW NaN", "<XYLOMET><PROJECTDATA><SERIES><MEASUREMENT RW=\"NaN\" EW=\"0\" LW=\"0\"/></SERIES></PROJECTDATA></XYLOMET>"},
      {"EW inf", "<XYLOMET><PROJECTDATA><SERIES><MEASUREMENT RW=\"1\" EW=\"inf\" LW=\"0\"/></SERIES></PROJECTDATA></XYLOMET>"},
      {"LW -INF", "<XYLOMET><PROJECTDATA><SERIES><MEASUREMENT RW=\"1\" EW=\"0\" LW=\"-INF\"/></SERIES></PROJECTDATA></XYLOMET>"},
      {"RW infinity", "<XYLOMET><PROJECTDATA><SERIES><MEASUREMENT RW=\"+Infinity\" EW=\"0\" LW=\"0\"/></SERIES></PROJECTDATA></XYLOMET>"},
      {"measurement first", "<XYLOMET><PROJECTDATA><MEASUREMENT RW=\"1\" EW=\"0\" LW=\"0\"/></PROJECTDATA></XYLOMET>"},
      {"truncated", good.left(good.size() - 20)},
      {"wrong nesting", "<XYLOMET><PROJECTDATA><SERIES></PROJECTDATA></SERIES></XYLOMET>"},
      {"foreign document", "<?xml version=\"1.0\"?><html><body/></html>"},
      {"not XML", "\x89PNG\r\n\x1a\n\0\0\0"},
      {"empty", ""},
      {"undefined entity", "<XYLOMET><PROJECTDATA Description=\"&bogus;\"/></XYLOMET>"},
      {"entity expansion bomb",
       "<!DOCTYPE XYLOMET [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
       "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
       "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
       "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
       "<XYLOMET><PROJECTDATA Description=\"&e;&e;&e;&e;&e;&e;&e;&e;\"/></XYLOMET>"},
  };
  // Missing or non-finite widths, a measurement before any series, broken or foreign XML, empty
  // input, undefined entities and nested entity definitions must each fail. They fail with the
  // same Error, a non-empty Detail and progress hidden.
  for (const auto& c : cases) {
    TProject project;
    const auto result = ReadText(c.text, project);
    EXPECT_FALSE(result.Ok) << c.what;
    EXPECT_EQ(result.Error, "Error loading project file") << c.what;
    EXPECT_FALSE(result.Detail.isEmpty()) << c.what;
    EXPECT_FALSE(progress_.visible) << c.what;
  }
  TProject project;
  // A file that cannot be opened fails too, yet its path is still stored as Filename.
  EXPECT_FALSE(ReadProjectFile(project, Path(QStringLiteral("missing.xylm")), {}, progress_).Ok);
  EXPECT_EQ(project.Filename, Path(QStringLiteral("missing.xylm")));
}

TEST_F(ProjectFile, ControlCharactersNeverMakeAFileUnreadable) {
  // XML 1.0 cannot hold them at all; they are left out so the rings stay readable.
  auto project = MakeProject({1}, false);
  // Controls other than tab, U+FFFE and an unpaired surrogate are dropped on write, while the tab
  // is kept.
  project->Description = QStringLiteral("a\x01" "b\x1F" "\tc") + QChar(0xFFFE) + QChar(0xD800) + u'd';
  project->MOS[0]->Measurements[0]->Info = QStringLiteral("pasted\x0Bremark ") + QString::fromUtf8("\xF0\x9F\x8C\xB3");
  ASSERT_TRUE(WriteProjectFile(*project, Path(), {}, progress_).Ok);
  TProject read;
  const auto result = ReadProjectFile(read, Path(), {}, progress_);
  ASSERT_TRUE(result.Ok) << result.Detail.toStdString();
  EXPECT_EQ(read.Description, "ab\tcd");
  // The vertical tab is gone, and the four-byte UTF-8 character is kept.
  EXPECT_EQ(read.MOS[0]->Measurements[0]->Info, QStringLiteral("pastedremark ") + QString::fromUtf8("\xF0\x9F\x8C\xB3"));
}

TEST_F(ProjectFile, FailedWriteKeepsChangedAndTakesTheName) {
  auto project = MakeProject({1}, false);
  project->Changed = true;
  const QString path = Path(QStringLiteral("no-such-folder/p.xylm"));
  // The folder does not exist, so the file cannot be created.
  const auto result = WriteProjectFile(*project, path, {}, progress_);
  EXPECT_FALSE(result.Ok);
  EXPECT_TRUE(result.Error.startsWith("Cannot create file")) << result.Error.toStdString();
  // A failed save keeps Changed set, but the project still takes the new path.
  EXPECT_TRUE(project->Changed);
  EXPECT_EQ(project->Filename, path);
  EXPECT_FALSE(progress_.visible);
}

// The progress steps let the user interface run: a ring measured meanwhile joins the series
// being written and leaves the project marked changed, since the file may not hold it.
TEST_F(ProjectFile, ARingMeasuredWhileSavingIsNotTakenForSaved) {
  // Changes the project from inside a progress step, as the user interface can while the save
  // runs.
  class MeasuringDuringSave final : public ProgressReporter {
   public:
    explicit MeasuringDuringSave(TProject& project) : project_(project) {}
    void Begin(const QString&, const QString&) override {}
    void SetSecondLine(const QString&) override {}
    void SetMaximum(int) override {}
    void SetPosition(int) override {}
    void Step() override {
      if (++steps_ != 3) return;  // inside the first series
      // The new ring joins the first series while it is being written and marks the project
      // changed.
      project_.MOS[0]->AddMeasurement(std::make_unique<TMeasurement>(90)).RingWidth = 99;
      project_.Changed = true;
    }
    void End() override {}

   private:
    TProject& project_;
    int steps_ = 0;
  };
  auto project = MakeProject({2, 1}, false);
  project->Changed = true;
  MeasuringDuringSave progress(*project);
  ASSERT_TRUE(WriteProjectFile(*project, Path(), {}, progress).Ok);
  // A change made during the save survives it.
  EXPECT_TRUE(project->Changed);

  TProject read;
  ASSERT_TRUE(ReadProjectFile(read, Path(), {}, progress_).Ok);
  // The third ring read back is the one added mid-save, so it reached the file.
  ASSERT_EQ(read.MOS[0]->Measurements.size(), 3u);
  EXPECT_EQ(read.MOS[0]->Measurements[2]->RingWidth, 99.0L);

  // Without a change meanwhile a successful save clears the mark, as always.
  ASSERT_TRUE(WriteProjectFile(*project, Path(), {}, progress_).Ok);
  EXPECT_FALSE(project->Changed);
}

TEST_F(ProjectFile, InterruptedWriteLeavesTheOldFileWhole) {
  auto small = MakeProject({1}, false);
  ASSERT_TRUE(WriteProjectFile(*small, Path(), {}, progress_).Ok);
  const QByteArray before = ReadAll(Path());

  // A disk that fills up half-way: the process may write only a few kilobytes.
  auto big = MakeProject({50}, true);
  big->Changed = true;
  // Caps file size at 4096 bytes and ignores SIGXFSZ, so the oversized write fails with an error
  // instead of ending the process. Both are restored right after the write.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  limited.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &limited);
  const auto result = WriteProjectFile(*big, Path(), {}, progress_);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(result.Ok);
  EXPECT_TRUE(big->Changed);
  // The earlier file is unchanged byte for byte, and no other file is left in the directory.
  EXPECT_EQ(ReadAll(Path()), before);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"project.xylm"});
}

}  // namespace
