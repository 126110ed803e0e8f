// xylomet-tool over Tucson and Heidelberg files: info, conversion between the exchange formats
// and crossdate, run as a user would.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/app/dating/synthetic_rings.h"

namespace {

// Status is -1 when the process did not exit normally, for example when it crashed; otherwise it
// is the tool's exit code. Out and Err are decoded as UTF-8.
struct ToolRun {
  int Status = -1;
  QString Out;
  QString Err;
};

// Starts the built tool with the given arguments and waits up to 60 s for it to finish.
ToolRun Tool(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral(XYLOMET_TOOL_PATH), arguments);
  process.waitForFinished(60000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

// Returns an empty array for a missing or unreadable file, so a comparison with expected bytes
// fails instead of aborting.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper ends only this helper, not the calling test; the test then fails
// later when the tool cannot read the file.
void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A Tucson file of the given series (id, first year, widths), 999-terminated.
QByteArray Tucson(const std::vector<std::tuple<QString, int, std::vector<double>>>& series) {
  // Each series is written in decade lines: the id padded to 8 columns, the line's first year as 4
  // digits, then up to 10 values of 6 columns each.
  QByteArray text;
  for (const auto& [id, first, widths] : series) {
    // The 999 end marker is appended as one more value, so it falls into the same decade layout as
    // the rings.
    std::vector<double> values = widths;
    values.push_back(999);
    int year = first;
    size_t i = 0;
    while (i < values.size()) {
      QByteArray line = id.leftJustified(8).toLatin1() + QByteArray::number(year).rightJustified(4, '0');
      // Values left until the next decade: first year 0 gives 10, and 1701 gives 9 (1701 to 1709),
      // after which 1710 starts a full line. The `+ 10) % 10` keeps negative years in 0 to 9: year
      // -3 gives 7, so room 3.
      const int room = 10 - ((year % 10) + 10) % 10;
      // `i` and `year` advance together, so every value stays on its own year. Values are
      // truncated to whole numbers.
      for (int k = 0; k < room && i < values.size(); ++k, ++i, ++year)
        line += QByteArray::number(static_cast<int>(values[i])).rightJustified(6);
      // CRLF line ends, because the round-trip test compares bytes.
      text += line + "\r\n";
    }
  }
  return text;
}

// Each test gets its own temporary folder and a 300-value synthetic chronology that the tests
// slice into series.
class ExchangeTool : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir_;
  std::vector<double> chronology_ = SyntheticRings(300, 8);
};

// Series a is the first 23 values and b is values 50 to 59, both dated from relative year 0.
TEST_F(ExchangeTool, ConvertsTucsonToHeidelbergAndBackByteForByte) {
  const std::vector<double> a(chronology_.begin(), chronology_.begin() + 23);
  const std::vector<double> b(chronology_.begin() + 50, chronology_.begin() + 60);
  // Our own Tucson layout: relative years from 0, prefix and series number as the id.
  Write(Path("site.rwl"), Tucson({{"AB0001", 0, a}, {"AB0002", 0, b}}));
  ASSERT_EQ(Tool({"convert", Path("site.rwl"), Path("site.fh")}).Status, 0);
  const QByteArray heidelberg = Bytes(Path("site.fh"));
  // The first series' header must carry its id and its 23 rings.
  EXPECT_TRUE(heidelberg.startsWith("HEADER:\r\nKeycode=AB0001\r\nLength=23\r\nDATA:Tree\r\n"));
  // --prefix AB restores the ids of the source file. Byte equality shows the round trip through
  // Heidelberg loses no ring, id or spacing.
  ASSERT_EQ(Tool({"convert", Path("site.fh"), Path("back.rwl"), "--prefix", "AB"}).Status, 0);
  EXPECT_EQ(Bytes(Path("back.rwl")), Bytes(Path("site.rwl")));
  const ToolRun info = Tool({"info", Path("site.fh")});
  EXPECT_EQ(info.Status, 0);
  EXPECT_TRUE(info.Out.contains(QStringLiteral("Series \"AB0002\"\n")));
  EXPECT_TRUE(info.Out.contains(QStringLiteral("  Rings: 10\n")));
}

TEST_F(ExchangeTool, AFileThatWouldMisplaceARingIsRefusedWithItsLine) {
  Write(Path("bad.rwl"), "X       1900    10    20\r\nX       1905    30   999\r\n");
  const ToolRun convert = Tool({"convert", Path("bad.rwl"), Path("out.fh")});
  EXPECT_EQ(convert.Status, 1);
  EXPECT_EQ(convert.Err, QStringLiteral("xylomet-tool: %1:2: year 1905 does not continue series "
                                        "\"X\" (expected 1902): a ring would be misplaced\n")
                             .arg(Path("bad.rwl")));
  // A refused conversion writes no output file.
  EXPECT_FALSE(QFile::exists(Path("out.fh")));
  // Tolerated oddities are told, and the file is read.
  Write(Path("open.rwl"), "X       1900    10    20    30\r\n");
  const ToolRun open = Tool({"info", Path("open.rwl")});
  EXPECT_EQ(open.Status, 0);
  EXPECT_TRUE(open.Err.contains(QStringLiteral(":1: warning: series \"X\" has no end marker")));
}

TEST_F(ExchangeTool, CrossdatePrintsTheBestPositionsAgainstAReference) {
  // The chronology starts at 1701, so value k is year 1701 + k. The early core is values 120 to
  // 199, giving years 1821 to 1900, and the late core is values 200 to 259, giving years 1901 to
  // 1960.
  Write(Path("chrono.rwl"), Tucson({{"CHRONO", 1701, chronology_}}));
  const std::vector<double> early(chronology_.begin() + 120, chronology_.begin() + 200);
  const std::vector<double> late(chronology_.begin() + 200, chronology_.begin() + 260);
  Write(Path("cores.rwl"), Tucson({{"C1", 0, early}, {"C2", 0, late}}));

  // With --top 2 each series lists its two best positions. The best for C1 is offset 120, where
  // the rings are identical to the reference, so r is 100.0 and the t values print as inf.
  const ToolRun text = Tool({"crossdate", Path("cores.rwl"), Path("chrono.rwl"), "--top", "2"});
  ASSERT_EQ(text.Status, 0) << qPrintable(text.Err);
  const QStringList lines = text.Out.split(u'\n');
  ASSERT_GE(lines.size(), 8);
  EXPECT_EQ(lines[0], QStringLiteral("Series \"C1\" (80 rings) against \"CHRONO\" (300 rings):"));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("      120    1821-1900      80    inf    inf  100.0 ***")))
      << qPrintable(lines[2]);
  EXPECT_TRUE(lines[6].contains(QStringLiteral("      200    1901-1960      60")));

  // The lowercase "c2" still selects C2, and the --min-overlap=40 form with an equals sign is
  // accepted and echoed in the JSON.
  const ToolRun json = Tool({"crossdate", Path("cores.rwl"), Path("chrono.rwl"), "--series", "c2",
                         "--min-overlap=40", "--top", "1", "--json"});
  ASSERT_EQ(json.Status, 0);
  const QJsonObject root = QJsonDocument::fromJson(json.Out.toUtf8()).object();
  EXPECT_EQ(root["minOverlap"].toInt(), 40);
  const QJsonArray series = root["series"].toArray();
  ASSERT_EQ(series.size(), 1);
  const QJsonObject best = series[0].toObject()["positions"].toArray()[0].toObject();
  EXPECT_EQ(best["offset"].toInt(), 200);
  EXPECT_EQ(best["firstYear"].toInt(), 1901);
  EXPECT_EQ(best["glkSignificance"].toString(), QStringLiteral("***"));
  // JSON has no number for infinity, so the infinite t value comes out as null.
  EXPECT_TRUE(best["tBP"].isNull());  // infinite for identical rings
  EXPECT_DOUBLE_EQ(best["r"].toDouble(), 1.0);
}

TEST_F(ExchangeTool, CrossdateAgainstTheOtherSeriesOfTheSameFileAndItsErrors) {
  // Three radii of one tree: each is dated against the mean of the other two.
  const std::vector<double> r(chronology_.begin(), chronology_.begin() + 90);
  // Three identical radii: the mean of the other two equals each one, so each finds itself.
  Write(Path("tree.rwl"), Tucson({{"R1", 0, r}, {"R2", 0, r}, {"R3", 0, r}}));
  const ToolRun same = Tool({"crossdate", Path("tree.rwl"), Path("tree.rwl"), "--top", "1"});
  ASSERT_EQ(same.Status, 0);
  // One such header per series, so three in all.
  EXPECT_EQ(same.Out.count(QStringLiteral("against the mean of the other series (90 rings)")), 3);

  // Each bad call must exit 1, print its message as the first stderr line after the tool's name,
  // and write nothing to stdout.
  const struct {
    QStringList Arguments;
    QString Error;
  } errors[] = {
      {{"crossdate", Path("tree.rwl")}, QStringLiteral("crossdate needs FILE and REFERENCE")},
      {{"crossdate", Path("tree.rwl"), Path("tree.rwl"), "--min-overlap", "2"},
       QStringLiteral("--min-overlap must be a whole number of at least 3, not \"2\"")},
      {{"crossdate", Path("tree.rwl"), Path("tree.rwl"), "--reference-series", "R9"},
       QStringLiteral("%1: no series \"R9\"").arg(Path("tree.rwl"))},
      {{"crossdate", Path("tree.rwl"), Path("tree.rwl"), "--series", "R9"},
       QStringLiteral("%1: no series \"R9\"").arg(Path("tree.rwl"))},
      {{"crossdate", Path("tree.rwl"), Path("none.fh")},
       QStringLiteral("%1: no such file").arg(Path("none.fh"))},
      {{"crossdate", Path("tree.rwl"), Path("tree.rwl"), "--frobnicate"},
       QStringLiteral("unknown option --frobnicate")},
  };
  for (const auto& e : errors) {
    // Failures inside the loop are labelled with the command line that caused them.
    SCOPED_TRACE(qPrintable(e.Arguments.join(u' ')));
    const ToolRun run = Tool(e.Arguments);
    EXPECT_EQ(run.Status, 1);
    // The trailing newline makes the expected message match the whole first line, not just its
    // start.
    EXPECT_TRUE(run.Err.startsWith(QStringLiteral("xylomet-tool: ") + e.Error + u'\n'))
        << qPrintable(run.Err);
    EXPECT_TRUE(run.Out.isEmpty());
  }
}

}  // namespace
