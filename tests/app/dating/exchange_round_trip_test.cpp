// Our own Heidelberg and Tucson exports, saved as files, read back through the exchange readers.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/dating/exchange_file.h"
#include "app/export/export_file.h"
#include "app/export/export_formats.h"
#include "tests/app/export/export_fixture.h"

namespace {

struct Exported {
  std::vector<std::unique_ptr<TMeasurementObject>> Series;
  std::vector<const TMeasurementObject*> List() const {
    std::vector<const TMeasurementObject*> list;
    for (const auto& s : Series) list.push_back(s.get());
    return list;
  }
};

// The writers' edge cases: 12 values (a padded last block), exactly 10 (the Tucson marker on a
// line of its own, a Heidelberg block wholly of zeros), 1, wide values, a negative value and
// halves that round to even, remarks (one-per-line block), an early/latewood series, a name
// outside ASCII; an empty series last.
Exported EdgeCases() {
  Exported e;
  e.Series.push_back(MakeSeries("Eiche 12", {120, 95, 7, 1000, 88, 64, 301, 45, 12, 9, 77, 150}));
  e.Series.push_back(MakeSeries("Ten", Range(10, 41)));
  e.Series.push_back(MakeSeries("F\u00F6hre", {12.5L, 13.5L, -3, 0, 99999, 250.49L}));
  auto remarks = MakeSeries("Remarks", Range(23, 100));
  remarks->Measurements[10]->Info = QStringLiteral("frost ring");
  remarks->Measurements[22]->Info = QStringLiteral("bark; last");
  e.Series.push_back(std::move(remarks));
  auto density = std::make_unique<TMeasurementObject>(nullptr);
  density->Name = QStringLiteral("EL");
  density->Density = true;
  for (const auto& [ew, lw] : std::vector<std::pair<long double, long double>>{
           {12.5L, 0}, {30.25L, 20.5L}, {40, 40}}) {
    TMeasurement& m = density->AddMeasurement(std::make_unique<TMeasurement>(90));
    m.EW = ew;
    m.LW = lw;
  }
  e.Series.push_back(std::move(density));
  e.Series.push_back(MakeSeries("One", {333}));
  e.Series.push_back(MakeSeries("Empty", {}));
  return e;
}

std::vector<double> ExportedValues(const TMeasurementObject& series) {
  std::vector<double> values;
  for (const auto& m : series.Measurements)
    values.push_back(static_cast<double>(ExportRingValue(*m, series.Density)));
  return values;
}

ExchangeReadResult SaveAndRead(const QStringList& lines, const QString& fileName) {
  EXPECT_TRUE(WriteExportFile(fileName, lines).Ok);
  return ReadExchangeFile(fileName.toStdString());
}

TEST(ExchangeRoundTrip, HeidelbergExportReadsBackValueForValue) {
  QTemporaryDir dir;
  const Exported e = EdgeCases();
  QStringList lines;
  ExportOptions options;
  options.Location = QStringLiteral("North slope");
  WriteHeidelbergLines(lines, e.List(), options);
  const ExchangeReadResult r = SaveAndRead(lines, dir.filePath(QStringLiteral("all.fh")));
  ASSERT_TRUE(r.Ok()) << r.Error->Text();
  EXPECT_TRUE(r.Warnings.empty());
  ASSERT_EQ(r.Series.size(), e.Series.size());
  for (size_t i = 0; i < e.Series.size(); ++i) {
    const TMeasurementObject& written = *e.Series[i];
    SCOPED_TRACE(written.Name.toStdString());
    EXPECT_EQ(r.Series[i].Name, written.Name.toStdString());
    EXPECT_EQ(r.Series[i].Widths, ExportedValues(written));
  }
  const RingSeries& remarks = r.Series[3];
  ASSERT_EQ(remarks.Remarks.size(), 23u);
  EXPECT_EQ(remarks.Remarks[10], "frost ring");
  EXPECT_EQ(remarks.Remarks[22], "bark; last");
  EXPECT_EQ(remarks.Remarks[9], "");
}

TEST(ExchangeRoundTrip, TucsonExportReadsBackValueForValue) {
  QTemporaryDir dir;
  Exported e = EdgeCases();
  e.Series[2]->Measurements[4]->RingWidth = 99999;  // six digits still fit the column
  QStringList lines;
  ExportOptions options;
  options.IdentifierPrefix = QStringLiteral("SITE17");
  WriteTucsonLines(lines, e.List(), options);
  const ExchangeReadResult r = SaveAndRead(lines, dir.filePath(QStringLiteral("all.rwl")));
  ASSERT_TRUE(r.Ok()) << r.Error->Text();
  EXPECT_TRUE(r.Warnings.empty());
  // The empty series writes no line, so it does not come back.
  ASSERT_EQ(r.Series.size(), e.Series.size() - 1);
  for (size_t i = 0; i + 1 < e.Series.size(); ++i) {
    SCOPED_TRACE(e.Series[i]->Name.toStdString());
    EXPECT_EQ(r.Series[i].Name, TucsonIdentifier(options.IdentifierPrefix,
                                                 static_cast<long long>(i) + 1).toStdString());
    EXPECT_EQ(r.Series[i].FirstYear, 0);
    EXPECT_EQ(r.Series[i].Widths, ExportedValues(*e.Series[i]));
  }
}

TEST(ExchangeRoundTrip, AValueWiderThanItsTucsonColumnIsRefusedNotShifted) {
  QTemporaryDir dir;
  const auto wide = MakeSeries("Wide", {10, 1234567, 30});
  QStringList lines;
  WriteTucsonLines(lines, List({&wide}), ExportOptions{});
  const ExchangeReadResult r = SaveAndRead(lines, dir.filePath(QStringLiteral("wide.rwl")));
  ASSERT_FALSE(r.Ok());
  EXPECT_EQ(r.Error->Line, 1);
}

}  // namespace
