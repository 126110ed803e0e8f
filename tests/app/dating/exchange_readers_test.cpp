#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "app/dating/exchange_file.h"
#include "app/dating/heidelberg_reader.h"
#include "app/dating/tucson_reader.h"

namespace {

// A Tucson data line: id in 8 columns, year in 4, values right-aligned in 6 each.
std::string Line(const char* id, int year, std::initializer_list<int> values) {
  char head[32];
  std::snprintf(head, sizeof head, "%-8s%4d", id, year);
  std::string line = head;
  for (const int v : values) {
    char field[16];
    std::snprintf(field, sizeof field, "%6d", v);
    line += field;
  }
  return line + "\r\n";
}

TEST(TucsonReader, ReadsSeriesUnitsHeadersAndMissingRings) {
  const std::string text =
      "QUE01  1 Test site, oak                                   QUPE\r\n"
      "QUE01  2 Somewhere          Oak        400M  5000  10E 1834 1850\r\n"
      "\r\n" +
      Line("QUE01A", 1834, {120, 95, 0, 1000, 88, 64}) +
      Line("QUE01A", 1840, {301, 45, -3, 9, 77, 150, 999}) +
      Line("QUE01B", 1901, {1234, 5678, 999}) +  // 999 as a value, the unit marker follows
      Line("QUE01B", 1904, {-9999}) +
      "QUE01C  1995    10    20\n"  // LF line ends, no end marker: a warning
      "QUE01C  1997    30";
  const ExchangeReadResult r = ReadTucson(text, "site.rwl");
  ASSERT_TRUE(r.Ok()) << r.Error->Text();
  ASSERT_EQ(r.Series.size(), 3u);
  EXPECT_EQ(r.Series[0].Name, "QUE01A");
  EXPECT_EQ(r.Series[0].FirstYear, 1834);
  EXPECT_EQ(r.Series[0].Widths,
            (std::vector<double>{120, 95, 0, 1000, 88, 64, 301, 45, -3, 9, 77, 150}));
  EXPECT_EQ(r.Series[1].Widths, (std::vector<double>{123.4, 567.8, 99.9}));
  EXPECT_EQ(r.Series[2].Widths, (std::vector<double>{10, 20, 30}));
  ASSERT_EQ(r.Warnings.size(), 1u);
  EXPECT_EQ(r.Warnings[0].Line, 8);
  EXPECT_NE(r.Warnings[0].Reason.find("no end marker"), std::string::npos);
}

TEST(TucsonReader, SameIdAfterAnEndMarkerStartsANewSeries) {
  const std::string text = Line("A1", 0, {5, 6, 999}) + Line("A1", 0, {7, 999});
  const ExchangeReadResult r = ReadTucson(text, "f.rwl");
  ASSERT_TRUE(r.Ok());
  ASSERT_EQ(r.Series.size(), 2u);
  EXPECT_EQ(r.Series[1].Widths, std::vector<double>{7});
}

struct BadFile {
  const char* Name;
  std::string Text;
  int Line;
  const char* Reason;  // part of the reason
};

TEST(TucsonReader, RefusesWhatWouldMisplaceARing) {
  const BadFile cases[] = {
      {"value out of its column", Line("A", 1900, {1, 2}) + "A       1902    3     4\r\n", 2,
       "value 1 in columns 13-18"},
      {"short last field", "A       1900    12   3\r\n", 1, "not aligned"},
      {"year gap", Line("A", 1900, {1, 2, 3}) + Line("A", 1910, {4, 999}), 2,
       "does not continue series \"A\" (expected 1903)"},
      {"eleven values", Line("A", 1900, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 1,
       "more than ten values"},
      {"text inside a series", Line("A", 1900, {1, 2}) + "remark\r\n" + Line("A", 1902, {999}),
       2, "not a data line inside series"},
      {"tab", "A       1900\t12\r\n", 1, "tab"},
      {"no series", "just text\r\n", 0, "no series"},
      {"empty", "", 0, "no series"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.Name);
    const ExchangeReadResult r = ReadTucson(c.Text, "bad.rwl");
    ASSERT_FALSE(r.Ok());
    EXPECT_TRUE(r.Series.empty());
    EXPECT_EQ(r.Error->File, "bad.rwl");
    EXPECT_EQ(r.Error->Line, c.Line);
    EXPECT_NE(r.Error->Reason.find(c.Reason), std::string::npos) << r.Error->Reason;
  }
}

TEST(HeidelbergReader, ReadsKeysUnitsBlocksRemarksAndDataKinds) {
  const std::string text =
      "HEADER:\r\n"
      "KeyCode=Eiche 1\r\n"
      "species=QUSP\r\n"
      "PITH=1\r\n"
      "DateBegin=1801\r\n"
      "DateEnd=1812\r\n"
      "Length=12\r\n"
      "DATA:Tree\r\n"
      "   120    95     7  1000    88    64   301    45    12     9\r\n"
      "   77;;frost ring\r\n"
      "   150\r\n"
      "HEADER:\r\n"
      "KeyCode=Thin\r\n"
      "Unit=1/1000 mm\r\n"
      "Length=2\r\n"
      "data:single\n"
      "1234\n"
      "-5\n"
      "HEADER:\n"
      "KeyCode=Chrono\n"
      "Unit=mm\n"
      "DATA:HalfChrono\n"
      "  2   5  3   4\n"
      "  1   9  0   0\n";
  const ExchangeReadResult r = ReadHeidelberg(text, "f.fh");
  ASSERT_TRUE(r.Ok()) << r.Error->Text();
  ASSERT_EQ(r.Series.size(), 3u);
  const RingSeries& tree = r.Series[0];
  EXPECT_EQ(tree.Name, "Eiche 1");
  EXPECT_EQ(tree.Species, "QUSP");
  EXPECT_TRUE(tree.Pith);
  EXPECT_EQ(tree.FirstYear, 1801);
  EXPECT_EQ(tree.Widths,
            (std::vector<double>{120, 95, 7, 1000, 88, 64, 301, 45, 12, 9, 77, 150}));
  ASSERT_EQ(tree.Remarks.size(), 12u);
  EXPECT_EQ(tree.Remarks[10], "frost ring");
  EXPECT_EQ(r.Series[1].Widths, (std::vector<double>{123.4, -0.5}));
  EXPECT_FALSE(r.Series[1].FirstYear.has_value());
  // No Length: the trailing zero group is padding (warned).
  EXPECT_EQ(r.Series[2].Widths, (std::vector<double>{200, 300, 100}));
  EXPECT_EQ(r.Warnings.size(), 1u);
}

TEST(HeidelbergReader, RefusesWhatWouldMisplaceARing) {
  const std::string head = "HEADER:\r\nKeyCode=A\r\nLength=3\r\nDATA:Tree\r\n";
  const BadFile cases[] = {
      {"fewer values than Length", head + "   1   2\r\n", 5, "2 values where its header gives 3"},
      {"non-zero value beyond Length", head + "   1   2   3   4   0\r\n", 5,
       "value 4 beyond the header's 3 rings"},
      {"not a number", head + "   1   2,5   3\r\n", 5, "\"2,5\" is not a whole number (field 2)"},
      {"remark on a line of rings", head + "   1   2   3;;oops\r\n", 5, "cannot be placed"},
      {"dates contradict Length",
       "HEADER:\r\nLength=3\r\nDateBegin=1900\r\nDateEnd=1910\r\nDATA:Tree\r\n1 2 3\r\n", 5,
       "Length=3 contradicts"},
      {"unknown unit", "HEADER:\r\nUnit=inch\r\nDATA:Tree\r\n1\r\n", 3, "unknown Unit"},
      {"unknown data kind", "HEADER:\r\nDATA:Quadro\r\n1\r\n", 2, "cannot be read"},
      {"Length not a number", "HEADER:\r\nLength=ten\r\nDATA:Tree\r\n1\r\n", 3, "length"},
      {"values before any header", "   1   2\r\n", 1, "expected \"HEADER:\""},
      {"header without data", "HEADER:\r\nKeyCode=A\r\n", 1, "without a \"DATA:\" line"},
      {"half group", "HEADER:\r\nDATA:Chrono\r\n1 2 3\r\n", 3, "whole groups of 4"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.Name);
    const ExchangeReadResult r = ReadHeidelberg(c.Text, "bad.fh");
    ASSERT_FALSE(r.Ok());
    EXPECT_TRUE(r.Series.empty());
    EXPECT_EQ(r.Error->Line, c.Line);
    EXPECT_NE(r.Error->Reason.find(c.Reason), std::string::npos) << r.Error->Reason;
  }
}

TEST(ExchangeFile, PicksTheReaderByExtensionAndNamesTheFile) {
  EXPECT_EQ(ExchangeFormatOf("a/B.RWL"), ExchangeFormat::Tucson);
  EXPECT_EQ(ExchangeFormatOf("x.Fh"), ExchangeFormat::Heidelberg);
  EXPECT_EQ(ExchangeFormatOf("x.fh/y"), ExchangeFormat::None);
  EXPECT_EQ(ExchangeFormatOf("x.xylm"), ExchangeFormat::None);
  const std::string missing = ::testing::TempDir() + "/no_such_file.rwl";
  const ExchangeReadResult r = ReadExchangeFile(missing);
  ASSERT_FALSE(r.Ok());
  EXPECT_EQ(r.Error->Text().rfind(missing + ": cannot open", 0), 0u);
  // Windows-1252 text (what our writers produce) comes out as UTF-8.
  const std::string path = ::testing::TempDir() + "/latin.fh";
  std::ofstream(path, std::ios::binary) << "HEADER:\r\nKeyCode=F\xF6hre \x80\r\nDATA:Tree\r\n5\r\n";
  const ExchangeReadResult latin = ReadExchangeFile(path);
  ASSERT_TRUE(latin.Ok());
  EXPECT_EQ(latin.Series[0].Name, "F\xC3\xB6hre \xE2\x82\xAC");
  std::remove(path.c_str());
}

}  // namespace
