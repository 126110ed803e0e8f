/*
 * Checks the Heidelberg, Tucson and ASCII writers and ExportRingValue against exact expected
 * lines. Two small readers in the anonymous namespace parse the written Heidelberg and Tucson text
 * by column rules of their own, so a test passes only when the writer's layout and an outside
 * reading agree. Series come from MakeSeries and lists from List. As the expected lines show,
 * Range(n) yields 1..n and Range(n, first) yields n consecutive values starting at first.
 */
#include <gtest/gtest.h>

#include "app/export/ansi_codepage.h"
#include "app/export/export_formats.h"
#include "export_fixture.h"

namespace {

// An independent Heidelberg data reader: values in fixed six-character columns, an optional
// ";;" remark after the first column.
std::vector<long long> ReadHeidelbergData(const QStringList& lines) {
  std::vector<long long> values;
  // indexOf gives -1 when the marker is absent, so reading then starts at the first line.
  // Otherwise it runs from the line after the first "DATA:Tree" to the end, which suits output of
  // one series only.
  const qsizetype data = lines.indexOf(QStringLiteral("DATA:Tree"));
  for (qsizetype l = data + 1; l < lines.size(); ++l) {
    QString line = lines[l];
    const qsizetype remark = line.indexOf(QStringLiteral(";;"));
    // Cutting at ";;" drops the remark, so "    15;;frost ring" leaves the one column "    15".
    if (remark >= 0) line.truncate(remark);
    // Only whole six-character columns are read and a shorter remainder is skipped; toLongLong
    // turns a column it cannot read into 0.
    for (qsizetype c = 0; c + 6 <= line.size(); c += 6) values.push_back(line.mid(c, 6).trimmed().toLongLong());
  }
  return values;
}

// An independent Tucson reader: columns 1-6 identifier, 9-12 year, 13-72 six-character values,
// 999 ends the series.
struct TucsonSeries {
  QString id;
  std::vector<long long> values;
  // Set once a 999 is met, so the next line opens a new series.
  bool ended = false;
};
std::vector<TucsonSeries> ReadTucson(const QStringList& lines) {
  std::vector<TucsonSeries> out;
  for (const QString& line : lines) {
    const QString id = line.left(6);
    // A new series starts on the first line and after each 999; every other line must carry the
    // open series' identifier.
    if (out.empty() || out.back().ended) out.push_back({id, {}, false});
    EXPECT_EQ(out.back().id, id);
    EXPECT_EQ(line.mid(6, 2), "  ");
    // The year field must equal the count of values already read, so the first line shows 0000 and
    // the next one, after ten values, shows 0010.
    EXPECT_EQ(line.mid(8, 4).toInt(), static_cast<int>(out.back().values.size()));
    // Columns start at index 12 and stop before 72, so at most ten values are read per line.
    for (qsizetype c = 12; c + 6 <= line.size() && c < 72; c += 6) {
      const long long v = line.mid(c, 6).trimmed().toLongLong();
      if (v == 999) {
        out.back().ended = true;
        break;
      }
      out.back().values.push_back(v);
    }
  }
  return out;
}

TEST(ExportValue, RoundsHalvesToEvenAndSumsEarlyAndLatewood) {
  // Each width is rounded half to even: 12.5 gives 12, 13.5 gives 14, -2.5 gives -2, and 99.49
  // rounds down to 99.
  const struct {
    long double width;
    long long value;
  } cases[] = {{12.5L, 12}, {13.5L, 14}, {0.5L, 0}, {-2.5L, -2}, {99.49L, 99}, {1000.5L, 1000}};
  for (const auto& c : cases) {
    TMeasurement ring(90);
    ring.RingWidth = c.width;
    EXPECT_EQ(ExportRingValue(ring, false), c.value) << static_cast<double>(c.width);
  }
  TMeasurement ring(90);
  ring.RingWidth = 500;
  ring.EW = 12.5L;
  // With the second argument true the value is EW plus LW and RingWidth is ignored, so 12.5 + 0
  // rounds to 12 although RingWidth is 500.
  EXPECT_EQ(ExportRingValue(ring, true), 12);
  ring.LW = 0.75L;
  // 12.5 + 0.75 = 13.25 rounds to 13.
  EXPECT_EQ(ExportRingValue(ring, true), 13);
}

TEST(Heidelberg, HeaderLinesAndBlocks) {
  const auto full = MakeSeries(QStringLiteral("OAK01"), Range(12, 120));
  full->Species = QStringLiteral("QUSP");
  // Only this series sets Mark, and only its block has "Pith=1"; likewise only it sets Species and
  // has a "Species=" line.
  full->Mark = true;
  const auto ten = MakeSeries(QStringLiteral("T"), Range(10));
  const auto none = MakeSeries(QStringLiteral("E"), {});
  // WriteHeidelbergLines replaces the list's contents, so this "stale" line must not survive.
  QStringList lines{QStringLiteral("stale")};
  ExportOptions options;
  options.Location = QStringLiteral("Hill");
  options.Comment = QStringLiteral("x");
  WriteHeidelbergLines(lines, List({&full, &ten, &none}), options);
  // A line of ten zero columns, the padding that closes a block whose count is a multiple of ten.
  const QString zeros = QStringLiteral("     0").repeated(10);
  // Zeros pad each series' data up to the next multiple of ten above its count. The 12 values
  // 120..131 get 8 zeros, the 10 values get a full line and then ten zeros, and the empty series
  // gets one line of ten zeros.
  EXPECT_EQ(lines, (QStringList{
      "HEADER:", "Keycode=OAK01", "Species=QUSP", "Location=Hill", "Comment=x", "Pith=1",
      "Length=12", "DATA:Tree",
      "   120   121   122   123   124   125   126   127   128   129",
      "   130   131" + QStringLiteral("     0").repeated(8),
      "HEADER:", "Keycode=T", "Location=Hill", "Comment=x", "Length=10", "DATA:Tree",
      "     1     2     3     4     5     6     7     8     9    10", zeros,
      "HEADER:", "Keycode=E", "Location=Hill", "Comment=x", "Length=0", "DATA:Tree", zeros}));
  // Ten values in six-character columns make a 60-character line.
  EXPECT_EQ(lines[8].size(), 60);

  // Options without Location or Comment give no such header lines.
  WriteHeidelbergLines(lines, List({&none}), ExportOptions{});
  EXPECT_EQ(lines, (QStringList{"HEADER:", "Keycode=E", "Length=0", "DATA:Tree", zeros}));
}

TEST(Heidelberg, ARemarkTurnsItsBlockIntoOneValuePerLine) {
  const auto series = MakeSeries(QStringLiteral("R"), Range(12, 5));
  // Index 10 is ring 11, value 15, the first value that would open the second line.
  series->Measurements[10]->Info = QStringLiteral("frost\r\nring");
  QStringList lines;
  WriteHeidelbergLines(lines, List({&series}), ExportOptions{});
  // Four header lines, one full line of ten, then 15 and 16 each on its own line with no zero
  // padding after them.
  ASSERT_EQ(lines.size(), 4 + 1 + 2);
  EXPECT_EQ(lines[4], "     5     6     7     8     9    10    11    12    13    14");
  EXPECT_EQ(lines[5], "    15;;frost ring");  // a line break would start a bogus data line
  EXPECT_EQ(lines[6], "    16");
}

TEST(Heidelberg, WideValuesKeepTheirColumns) {
  // 999999 and 10000 fill or nearly fill six characters, and the remark on the last ring puts
  // 10000 on a line of its own.
  const auto series = MakeSeries(QStringLiteral("W"), {7, 1000, 12345, 88, -5, 999999, 3, 4, 5, 6, 10000});
  series->Measurements[10]->Info = QStringLiteral("wide");
  QStringList lines;
  WriteHeidelbergLines(lines, List({&series}), ExportOptions{});
  // A six-digit value touches its neighbour, as in "-5999999", yet each value still sits in its
  // own column.
  EXPECT_EQ(lines[4], "     7  1000 12345    88    -5999999     3     4     5     6");
  EXPECT_EQ(ReadHeidelbergData(lines),
            (std::vector<long long>{7, 1000, 12345, 88, -5, 999999, 3, 4, 5, 6, 10000}));
}

TEST(Tucson, LinesAsAnIndependentReaderSeesThem) {
  // Twelve values: the first line holds ten, the second holds the last two and the end marker.
  const auto example = MakeSeries(QStringLiteral("A"), {120, 95, 7, 1000, 88, 64, 301, 45, 12, 9, 77, 150});
  const auto empty = MakeSeries(QStringLiteral("B"), {});
  // Values 10..19. The loop moves each into EW plus LW and sets RingWidth to 0, so only the
  // early-plus-latewood sum can reproduce them.
  const auto ten = MakeSeries(QStringLiteral("C"), Range(10, 10));
  ten->Density = true;
  for (auto& ring : ten->Measurements) {
    ring->EW = ring->RingWidth - 0.5L;
    ring->LW = 0.5L;
    ring->RingWidth = 0;
  }
  QStringList lines;
  ExportOptions options;
  options.IdentifierPrefix = QStringLiteral("AB");
  // Numbers follow position in the list: the empty "B" is left out, yet "C" is still number 3.
  WriteTucsonLines(lines, List({&example, &empty, &ten}), options);
  EXPECT_EQ(lines, (QStringList{
      "AB0001  0000   120    95     7  1000    88    64   301    45    12     9",
      "AB0001  0010    77   150   999",
      "AB0003  0000    10    11    12    13    14    15    16    17    18    19",
      "AB0003  0010   999"}));
  const auto read = ReadTucson(lines);
  // Two series, because the empty one writes no lines.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].values, (std::vector<long long>{120, 95, 7, 1000, 88, 64, 301, 45, 12, 9, 77, 150}));
  EXPECT_TRUE(read[1].ended);
  EXPECT_EQ(read[1].values.size(), 10u);
}

TEST(Tucson, Identifiers) {
  // The number keeps all its digits, the prefix is cut to the columns left of six, and the number
  // is zero-padded to fill them. So "AB" with 1 gives AB0001 and "XYZ" with 99999 keeps only "X".
  // With 100000 no prefix is left, and 1234567 yields seven characters.
  const struct {
    const char* prefix;
    long long number;
    const char* id;
  } cases[] = {{"AB", 1, "AB0001"},       {"ABCDEFGH", 12, "ABCD12"}, {"", 3, "000003"},
               {"XYZ", 99999, "X99999"},  {"XYZ", 100000, "100000"}, {"XYZ", 1234567, "1234567"}};
  for (const auto& c : cases)
    EXPECT_EQ(TucsonIdentifier(QString::fromLatin1(c.prefix), c.number), QString::fromLatin1(c.id));
}

// The file's columns hold code-page characters: a character outside the Basic Multilingual
// Plane (two UTF-16 units) is one "?" in the file and takes one column, as does "ä".
TEST(Tucson, IdentifierCountsCharactersAsTheFileHoldsThem) {
  const struct {
    const char* prefix;
    const char* id;       // as the preview shows it
    QByteArray written;  // as the file holds it
  } cases[] = {{"A\xF0\x9F\x8C\xB3" "B", "A\xF0\x9F\x8C\xB3" "B001", "A?B001"},
               {"\xC3\xA4\xF0\x9F\x8C\xB3\xF0\x9F\x8C\xB3xyz", "\xC3\xA4\xF0\x9F\x8C\xB3\xF0\x9F\x8C\xB3xy1", "\xE4??xy1"}};
  for (const auto& c : cases) {
    // The first prefix counts as three characters, so 1 is padded to 001. The second is cut to
    // five characters, leaving one column for the digit.
    const QString id = TucsonIdentifier(QString::fromUtf8(c.prefix), 1);
    EXPECT_EQ(id, QString::fromUtf8(c.id)) << c.prefix;
    // Each character is written as one code-page character, and "?" stands for one the code page
    // cannot hold.
    EXPECT_EQ(ToAnsiCodePage(id), c.written) << c.prefix;
  }
  const auto series = MakeSeries(QStringLiteral("S"), {120});
  const std::vector<const TMeasurementObject*> one = {series.get()};
  ExportOptions options;
  options.IdentifierPrefix = QString::fromUtf8("A\xF0\x9F\x8C\xB3" "B");
  QStringList lines;
  WriteTucsonLines(lines, one, options);
  // A single value gives one line: identifier, year 0000, the value and the 999 marker.
  EXPECT_EQ(ToAnsiCodePage(lines.join(QString())), QByteArray("A?B001  0000   120   999"));
}

TEST(Ascii, LayoutsOfTheOptions) {
  const auto five = MakeSeries(QStringLiteral("S"), {1, 22, 333, 4444, 55555});
  // Expected lines for one series. The series is written twice, and the two copies follow each
  // other with nothing between.
  const struct {
    const char* what;
    int perLine;
    AsciiSeparator separator;
    int fill;
    AsciiFill fillChar;
    QStringList expected;
  } cases[] = {
      {"tab", 2, AsciiSeparator::Tab, 6, AsciiFill::Space,
       {"S", "     1\t    22\t", "   333\t  4444\t", " 55555\t"}},
      {"one per line", 1, AsciiSeparator::Comma, 0, AsciiFill::Space, {"S", "1", "22", "333", "4444", "55555"}},
      {"no separator chosen", 10, AsciiSeparator::None, 0, AsciiFill::Space, {"S", "1 22 333 4444 55555 "}},
      {"comma, zeros", 3, AsciiSeparator::Comma, 4, AsciiFill::Zero, {"S", "0001,0022,0333,", "4444,55555,"}},
      {"null string", 5, AsciiSeparator::NullString, 3, AsciiFill::Space, {"S", "  1 22333444455555"}},
  };
  // A separator follows every value on a line, but not in the one-per-line layout, and None falls
  // back to a space. Values longer than the fill length are kept whole, and NullString writes no
  // separator, so " 22", "333" and the rest run together.
  for (const auto& c : cases) {
    ExportOptions options;
    options.ValuesPerLine = c.perLine;
    options.Separator = c.separator;
    options.FillLength = c.fill;
    options.Fill = c.fillChar;
    QStringList lines;
    WriteAsciiLines(lines, List({&five, &five}), options);
    EXPECT_EQ(lines, c.expected + c.expected) << c.what;
  }
}

}  // namespace
