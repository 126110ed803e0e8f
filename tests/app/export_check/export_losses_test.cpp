// What each export format loses, told per series; and what it does not complain about.
#include <gtest/gtest.h>

#include "app/export_check/export_losses.h"
#include "export_fixture.h"

namespace {

// One table row: a series of the given values exported in the given format, with the findings
// expected.
struct Case {
  const char* name;
  ExportFormat format;
  std::vector<long double> values;
  QStringList expected;  // each finding must contain its text, in order
};

// Wraps one series in the list form ExportLosses takes, with default options unless some are
// given.
QStringList Losses(ExportFormat format, const TMeasurementObject& s, const ExportOptions& o = {}) {
  const std::vector<const TMeasurementObject*> list = {&s};
  return ExportLosses(format, list, o);
}

TEST(ExportLossesTest, ValuesEachFormatCannotCarry) {
  std::vector<long double> twelve = Range(12, 100);
  // Indexes 4 and 10 are rings 5 and 11 in the one-based numbering the findings use.
  twelve[4] = 999;
  twelve[10] = 999;
  // A negative value such as -120 counts as too wide for Heidelberg just as 1000 does. An empty
  // series is a finding for Tucson but not for ASCII. The values 12.5 and 14.25 are flagged as
  // fractions while 13 is not.
  const Case cases[] = {
      {"clean series", ExportFormat::Tucson, Range(12, 100), {}},
      {"Tucson end marker twice", ExportFormat::Tucson, twelve,
       {"\"S\": rings 5 and 11 have the value 999, which Tucson readers take for the end"}},
      {"999 is harmless elsewhere", ExportFormat::Heidelberg, {999, 12}, {}},
      {"Tucson column", ExportFormat::Tucson, {1234567, 5}, {"ring 1 is wider than the six"}},
      {"Heidelberg column", ExportFormat::Heidelberg, {5, 1000, -120},
       {"rings 2 and 3 are wider than the three-digit column"}},
      {"empty series in Tucson", ExportFormat::Tucson, {}, {"has no rings; the Tucson file leaves it out"}},
      {"empty series in ASCII is kept", ExportFormat::Ascii, {}, {}},
      {"fractions", ExportFormat::Ascii, {12.5, 13, 14.25}, {"rings 1 and 3 have fractions of 0.01 mm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto series = MakeSeries(QStringLiteral("S"), c.values);
    const QStringList found = Losses(c.format, *series);
    // The count is checked first, and on a mismatch the message lists every finding.
    ASSERT_EQ(found.size(), c.expected.size()) << found.join(u'\n').toStdString();
    for (int i = 0; i < found.size(); ++i) EXPECT_TRUE(found[i].contains(c.expected[i])) << found[i].toStdString();
  }
}

TEST(ExportLossesTest, ManyRingsAreCountedNotListed) {
  // Nine rings of 999: the finding names the first five and counts the other four.
  const auto series = MakeSeries(QStringLiteral("S"), std::vector<long double>(9, 999));
  EXPECT_TRUE(Losses(ExportFormat::Tucson, *series)[0].contains(QStringLiteral("rings 1, 2, 3, 4, 5 and 4 more")));
}

TEST(ExportLossesTest, TextsOutsideTheCodePage) {
  const auto series = MakeSeries(QStringLiteral("Łódź 1"), {10, 20});
  series->Species = QStringLiteral("QUSP");
  series->Measurements[1]->Info = QStringLiteral("frost ring ❄");
  ExportOptions options;
  options.Location = QStringLiteral("Müller's plot");  // ü is in the code page
  options.Comment = QStringLiteral("Kraków 😀");
  // Three Heidelberg findings come in order: the comment, then the series name with its two
  // characters outside the code page (ó is inside), then the remark of ring 2. Location and
  // Species add none.
  const QStringList heidelberg = Losses(ExportFormat::Heidelberg, *series, options);
  ASSERT_EQ(heidelberg.size(), 3) << heidelberg.join(u'\n').toStdString();
  EXPECT_TRUE(heidelberg[0].startsWith(QStringLiteral("The comment holds characters the ANSI code page cannot hold (😀)")));
  EXPECT_TRUE(heidelberg[1].contains(QStringLiteral("(Łź)")));
  EXPECT_TRUE(heidelberg[2].contains(QStringLiteral("the remark of ring 2")));
  // Tucson writes neither names nor remarks; ASCII writes the name only.
  EXPECT_TRUE(Losses(ExportFormat::Tucson, *series, options).isEmpty());
  EXPECT_EQ(Losses(ExportFormat::Ascii, *series, options).size(), 1);
  // "?" and "€" are both expected to count as characters the code page holds, so the result is
  // empty.
  EXPECT_EQ(CharactersOutsideCodePage(QStringLiteral("a?b€")), QString());
}

TEST(ExportLossesTest, EarlyLatewoodSumsAreNamed) {
  auto series = MakeSeries(QStringLiteral("EL"), {});
  series->Density = true;
  // One ring holding EW 30 and LW 12. Every format writes their sum 42, hence exactly one finding
  // each.
  auto& m = series->AddMeasurement(std::make_unique<TMeasurement>(90));
  m.EW = 30;
  m.LW = 12;
  for (ExportFormat f : {ExportFormat::Heidelberg, ExportFormat::Tucson, ExportFormat::Ascii}) {
    const QStringList found = Losses(f, *series);
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found[0].contains(QStringLiteral("keeps only their sum")));
  }
}

TEST(ExportLossesTest, AsciiWithoutSeparatorNeedsValuesThatFitTheFillLength) {
  const auto series = MakeSeries(QStringLiteral("S"), {12, 1234567, 5});
  ExportOptions options;
  options.Separator = AsciiSeparator::NullString;
  struct Row {
    int perLine, fill;
    bool warned;
  };
  // 1234567 has seven digits, so with fill 6 it runs into its neighbours and with fill 7 it does
  // not. With one value per line nothing can run together, while fill 0 with five per line always
  // can.
  for (const Row r : {Row{10, 6, true}, Row{10, 7, false}, Row{1, 0, false}, Row{5, 0, true}}) {
    options.ValuesPerLine = r.perLine;
    options.FillLength = r.fill;
    EXPECT_EQ(!Losses(ExportFormat::Ascii, *series, options).isEmpty(), r.warned)
        << r.perLine << " per line, fill " << r.fill;
  }
  // A tab keeps the values apart whatever the fill, so there is no finding.
  options.Separator = AsciiSeparator::Tab;
  options.FillLength = 0;
  EXPECT_TRUE(Losses(ExportFormat::Ascii, *series, options).isEmpty());
}

}  // namespace
