// Runs the built xylomet-tool as a user would and checks its output, files and exit status.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "app/data/project_file.h"
#include "app/export/ansi_codepage.h"
#include "app/export/export_formats.h"
#include "tests/support/full_file_system.h"

namespace {

// Status is -1 when the process crashed or was killed; otherwise it is the tool's exit code. Out
// and Err are decoded as UTF-8.
struct ToolRun {
  int status = -1;
  QString out;
  QString err;
};

ToolRun Tool(const QStringList& arguments) {
  QProcess process;
  // The tool reads numbers with the system's decimal separator; the fixtures use a point.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // LC_ALL overrides LANG and every other LC_* variable inherited from the environment, so the
  // point is read as the decimal separator on any machine.
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(XYLOMET_TOOL_PATH), arguments);
  process.waitForFinished(60000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

// Returns an empty array for a missing file; the tests rely on this to show that no output was
// written.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// SetUp writes in.xylm into the test's own folder before each test. It holds two series: OAK01,
// with 12 ring widths and a picture on every ring, and PINE 2, with one early/latewood ring.
class XylometTool : public ::testing::Test {
 protected:
  void SetUp() override {
    TProject project;
    // A non-ASCII character and a CRLF break test both the text output, where the second line is
    // indented, and the JSON output, where the CRLF is kept.
    project.Description = QString::fromUtf8("Lab \xC3\xA4\r\nsecond line");
    TJpegPicture picture;
    // 8 by 8 pixels at 3 bytes each, all set to one grey value. The same picture serves as the
    // project image and as every oak ring's image.
    const std::vector<uint8_t> rgb(8 * 8 * 3, 90);
    picture.EncodeRgb(8, 8, rgb);
    project.Image = picture;
    auto& oak = project.AddSeries(std::make_unique<TMeasurementObject>(&project));
    oak.Name = QStringLiteral("OAK01");
    oak.Species = QStringLiteral("QUSP");
    oak.Mark = true;
    // Stored as 3, but the tool reports the sapwood border above ring 4.
    oak.Sapwood = 3;
    for (int i = 0; i < 12; ++i) {
      auto& ring = oak.AddMeasurement(std::make_unique<TMeasurement>(90));
      ring.RingWidth = 100 + i * 100.5L;  // up to 1205.5: wider than three digits
      ring.Img = picture;
    }
    auto& pine = project.AddSeries(std::make_unique<TMeasurementObject>(&project));
    pine.Name = QStringLiteral("PINE 2");
    // Density makes info report the kind as early/latewood. The one ring sets EW only, so LW
    // prints as 0.
    pine.Density = true;
    auto& ring = pine.AddMeasurement(std::make_unique<TMeasurement>(90));
    ring.EW = 12.5L;
    ring.Info = QStringLiteral("resin");
    NoProgress progress;
    // If the fixture cannot be written, the test stops here.
    ASSERT_TRUE(WriteProjectFile(project, Input(), {}, progress).Ok);
  }

  QString Input() const { return dir_.filePath(QStringLiteral("in.xylm")); }
  QString Out(const QString& name) const { return dir_.filePath(name); }

  // What the program's own writer makes of the given series of the fixture.
  QByteArray Expected(void (*writer)(QStringList&, ExportSeriesList, const ExportOptions&),
                      const ExportOptions& options, std::initializer_list<int> which) {
    // Reads the fixture back from disk, so the expected bytes come from the same file the tool
    // reads.
    TProject project;
    NoProgress progress;
    EXPECT_TRUE(ReadProjectFile(project, Input(), {}, progress).Ok);
    std::vector<const TMeasurementObject*> series;
    // `which` holds indexes into the project's series: 0 is OAK01 and 1 is PINE 2.
    for (int i : which) series.push_back(project.MOS[static_cast<size_t>(i)].get());
    QStringList lines;
    writer(lines, series, options);
    // Lines are joined with CRLF, end with CRLF and are encoded to the ANSI code page; the tool's
    // file must match this byte for byte.
    return ToAnsiCodePage(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  }

  QTemporaryDir dir_;
};

TEST_F(XylometTool, InfoPrintsTheProjectAndItsSeries) {
  const ToolRun run = Tool({"info", Input(), "--values"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QString::fromUtf8("Description: Lab \xC3\xA4\n  second line\n")));
  EXPECT_TRUE(run.out.contains("Series \"OAK01\"\n  Species: QUSP\n  Kind: ring width\n  Pith: yes\n"
                               "  Sapwood: border above ring 4\n  Rings: 12\n"));
  // Ring 12 of OAK01, whose width is 100 + 11 × 100.5 = 1205.5.
  EXPECT_TRUE(run.out.contains("   12  1205.5\n"));
  EXPECT_TRUE(run.out.contains("Kind: early/latewood"));
  EXPECT_TRUE(run.out.contains("EW 12.5  LW 0  ; resin"));
}

TEST_F(XylometTool, InfoAsJson) {
  // --json may come before the file name.
  const ToolRun run = Tool({"info", "--json", Input(), "--values"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8()).object();
  EXPECT_EQ(root["description"].toString(), QString::fromUtf8("Lab \xC3\xA4\r\nsecond line"));
  const QJsonArray series = root["series"].toArray();
  ASSERT_EQ(series.size(), 2);
  EXPECT_EQ(series[0]["sapwood"].toInt(), 4);  // stored 3: the border lies above ring 4
  EXPECT_EQ(series[0]["rings"].toInt(), 12);
  EXPECT_EQ(series[0]["values"].toArray()[11].toObject()["rw"].toDouble(), 1205.5);
  // PINE 2 has no sapwood set, so the field is null.
  EXPECT_TRUE(series[1]["sapwood"].isNull());
  EXPECT_EQ(series[1]["kind"].toString(), "early/latewood");
  EXPECT_EQ(series[1]["values"].toArray()[0].toObject()["info"].toString(), "resin");
}

TEST_F(XylometTool, ConvertsToEveryExportFormatAsTheProgramDoes) {
  ExportOptions heidelberg;
  heidelberg.Location = QStringLiteral("North slope");
  heidelberg.Comment = QString::fromUtf8("d\xC3\xA4mp");
  ASSERT_EQ(Tool({"convert", Input(), Out("a.fh"), "--location", "North slope",
                  "--comment=" + heidelberg.Comment}).status, 0);
  EXPECT_EQ(ReadAll(Out("a.fh")), Expected(WriteHeidelbergLines, heidelberg, {0, 1}));
  // In the file, the comment's non-ASCII character is one byte of the ANSI code page, not UTF-8.
  EXPECT_TRUE(ReadAll(Out("a.fh")).contains("Comment=d\xE4mp\r\n"));

  ExportOptions tucson;
  tucson.IdentifierPrefix = QStringLiteral("XY");
  // Only PINE 2 is exported, numbered 0001 after the XY prefix and dated from year 0000. Its
  // single value and the 999 marker share one line.
  ASSERT_EQ(Tool({"convert", Input(), Out("b.RWL"), "--prefix", "XY", "--series", "PINE 2"}).status, 0);
  EXPECT_EQ(ReadAll(Out("b.RWL")), Expected(WriteTucsonLines, tucson, {1}));
  EXPECT_TRUE(ReadAll(Out("b.RWL")).startsWith("XY0001  0000    12   999\r\n"));

  ExportOptions ascii;
  ascii.ValuesPerLine = 4;
  ascii.Separator = AsciiSeparator::Comma;
  ascii.FillLength = 5;
  ascii.Fill = AsciiFill::Zero;
  ASSERT_EQ(Tool({"convert", Input(), Out("c.txt"), "--per-line", "4", "--separator", "comma",
                  "--fill-length", "5", "--fill-char", "zero"}).status, 0);
  EXPECT_EQ(ReadAll(Out("c.txt")), Expected(WriteAsciiLines, ascii, {0, 1}));
  // Without options, the output must equal what the default ExportOptions produce.
  ASSERT_EQ(Tool({"convert", Input(), Out("d.txt")}).status, 0);
  EXPECT_EQ(ReadAll(Out("d.txt")), Expected(WriteAsciiLines, ExportOptions{}, {0, 1}));
}

TEST_F(XylometTool, ResavesProjectsWithOrWithoutPictures) {
  // Re-saving a project with no options must give exactly the input bytes.
  ASSERT_EQ(Tool({"convert", Input(), Out("same.xylm")}).status, 0);
  EXPECT_EQ(ReadAll(Out("same.xylm")), ReadAll(Input()));

  // --no-images drops the ring pictures but keeps the 8-pixel-wide project picture. --series keeps
  // only OAK01.
  ASSERT_EQ(Tool({"convert", Input(), Out("lean.xylm"), "--no-images", "--series", "OAK01"}).status, 0);
  TProject lean;
  NoProgress progress;
  ASSERT_TRUE(ReadProjectFile(lean, Out("lean.xylm"), {}, progress).Ok);
  ASSERT_EQ(lean.MOS.size(), 1u);
  EXPECT_EQ(lean.MOS[0]->Name, "OAK01");
  EXPECT_EQ(lean.Image.Width(), 8);
  EXPECT_TRUE(lean.MOS[0]->Measurements[0]->Img.Empty());
}

TEST_F(XylometTool, BadInputFailsClearlyAndLeavesNoOutput) {
  QFile damaged(Out("damaged.xylm"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // The first 300 bytes of a valid project make a truncated file.
  damaged.write(ReadAll(Input()).left(300));
  damaged.close();
  QFile foreign(Out("foreign.xylm"));
  ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
  foreign.write("<?xml version=\"1.0\"?><svg/>");
  foreign.close();

  // Output through a link to the input must be refused as well as the input path itself.
  ASSERT_TRUE(QFile::link(Input(), Out("link.xylm")));
  // Kept so the end of the test can show that no case, including those naming the input as output,
  // changed it.
  const QByteArray input = ReadAll(Input());
  const struct {
    QStringList arguments;
    const char* names;    // the file named in the message, if any
    const char* problem;  // part of the message
  } cases[] = {
      {{"convert", Out("missing.xylm"), Out("o.fh")}, "missing.xylm", "no such file"},
      {{"convert", Out("damaged.xylm"), Out("o.fh")}, "damaged.xylm", "Error loading project file"},
      {{"convert", Out("foreign.xylm"), Out("o.fh")}, "foreign.xylm", "not a project file"},
      {{"convert", Input(), Out("o.doc")}, "o.doc", "unknown output format"},
      {{"convert", Input(), Out("o.fh"), "--series", "NOPE"}, "in.xylm",
       "no series named \"NOPE\"; the project has \"OAK01\", \"PINE 2\""},
      {{"convert", Input(), Input()}, "in.xylm", "is the input file itself"},
      {{"convert", Input(), Out("link.xylm")}, "link.xylm", "is the input file itself"},
      {{"convert", Input(), Out("o.fh"), "--prefix", "AB"}, "", "--prefix does not apply to .fh files (only to .rwl files)"},
      {{"convert", Input(), Out("o.rwl"), "--per-line", "4"}, "", "--per-line does not apply to .rwl files (only to .txt files)"},
      {{"convert", Input(), Out("o.txt"), "--no-images"}, "", "--no-images does not apply to .txt files"},
      {{"convert", Input(), Out("o.xylm"), "--location", "x"}, "", "--location does not apply to .xylm files"},
      {{"convert", Input(), Out("o.fh"), "--json"}, "", "--json does not apply to .fh files (only to info)"},
      {{"info", Input(), "--series", "OAK01"}, "", "--series does not apply to info (only to .fh files, .rwl files, .txt files, .xylm files)"},
      {{"convert", Input(), Out("o.txt"), "--per-line", "11"}, "", "--per-line"},
      {{"convert", Input(), Out("o.txt"), "--separator", "semicolon"}, "", "--separator"},
      {{"convert", Input(), Out("o.txt"), "--fill-length"}, "", "needs a value"},
      {{"convert", Input(), Out("o.fh"), "--colour", "red"}, "", "unknown option --colour"},
      {{"convert", Input(), Out("nofolder/o.fh")}, "o.fh", "Cannot create file"},
      {{"info"}, "", "needs exactly one"},
      {{"frobnicate"}, "", "unknown command"},
      {{}, "", "no command"},
  };
  // Every case must exit 1, name the file and the problem on stderr, and print nothing on stdout.
  for (const auto& c : cases) {
    const ToolRun run = Tool(c.arguments);
    const std::string what = c.arguments.join(' ').toStdString();
    EXPECT_EQ(run.status, 1) << what;
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.names))) << what << "\n" << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.problem))) << what << "\n" << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << what;
  }
  // QDir::System also lists entries such as broken links. Only the four files made by this test
  // may remain, so no failing case left an output behind.
  QStringList left = QDir(dir_.path()).entryList(QDir::Files | QDir::System);
  left.sort();
  EXPECT_EQ(left, (QStringList{"damaged.xylm", "foreign.xylm", "in.xylm", "link.xylm"}));
  EXPECT_EQ(ReadAll(Input()), input);
}

TEST_F(XylometTool, SeriesAreChosenWithoutRegardToCase) {
  // Mixed-case names in reverse order still select both series. The output keeps the project's
  // order, 0 then 1.
  ASSERT_EQ(Tool({"convert", Input(), Out("b.rwl"), "--series", "pine 2", "--series", "Oak01"}).status, 0);
  EXPECT_EQ(ReadAll(Out("b.rwl")), Expected(WriteTucsonLines, ExportOptions{}, {0, 1}));
}

TEST_F(XylometTool, FullDiskFailsAndKeepsTheOldFile) {
  FullFileSystem fs;
  SCOPED_TRACE(fs.Kind());
  const QString out = fs.FilePath(QStringLiteral("out.xylm"));
  // Written before the disk is made full, so `out` exists with known contents.
  ASSERT_EQ(Tool({"convert", Input(), out, "--no-images"}).status, 0);
  const QByteArray before = ReadAll(out);
  // The disk stays full until the end of the test. In the file-size-limit mode, the child process
  // inherits the limit and the ignored SIGXFSZ, so the tool's own writes fail.
  FullFileSystem::Full full(fs);
  const ToolRun run = Tool({"convert", Input(), out});
  EXPECT_EQ(run.status, 1);
  // The tool must report the kernel's reason for the failed write.
  EXPECT_TRUE(run.err.contains(fs.Cause())) << run.err.toStdString();
  // The failed write must not have damaged the earlier file.
  EXPECT_EQ(ReadAll(out), before);
}

TEST_F(XylometTool, HelpExitsCleanly) {
  const ToolRun run = Tool({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.contains("xylomet-tool convert"));
}

// Help and version answer with exit 0 for every command, even after valid arguments, and print to
// stdout only, leaving stderr empty.
TEST_F(XylometTool, EveryCommandAnswersHelpAndVersion) {
  const struct {
    QStringList arguments;
    const char* says;
  } cases[] = {
      {{"info", "--help"}, "Usage: xylomet-tool info FILE.xylm"},
      {{"info", Input(), "--values", "--help"}, "Usage: xylomet-tool info FILE.xylm"},
      {{"convert", "--help"}, "--prefix TEXT"},
      {{"convert", Input(), "--help"}, "Usage: xylomet-tool convert"},
      {{"--version"}, "xylomet-tool 0."},
      {{"info", "--version"}, "xylomet-tool 0."},
      {{"convert", "--version"}, "xylomet-tool 0."},
  };
  for (const auto& c : cases) {
    const ToolRun run = Tool(c.arguments);
    const std::string what = c.arguments.join(' ').toStdString();
    EXPECT_EQ(run.status, 0) << what << "\n" << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QString::fromUtf8(c.says)) || run.out.contains(QString::fromUtf8(c.says)))
        << what << "\n" << run.out.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << what;
  }
}

}  // namespace
