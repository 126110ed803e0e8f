/*
 * Tests the journal file. JournalWriter::Create opens a new journal and holds it, and Append adds
 * each payload of a batch as its own record. ReadJournal and ParseJournal return the records
 * intact up to the first damaged or incomplete one and set TornTail when they stop early.
 * IsAbandoned tells a journal left behind by its writer from one still open, and Crc32 is checked
 * against a known value.
 */
#include "app/journal/journal_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

using journal::JournalWriter;

namespace {

std::vector<std::uint8_t> Payload(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> p(n);
  // Deterministic bytes, seed + 7i taken modulo 256, so different seeds give different records.
  for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(seed + i * 7);
  return p;
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class JournalFileTest : public ::testing::Test {
 protected:
  // A path in the fixture's temporary directory.
  std::string Path(const char* name) { return dir.filePath(name).toStdString(); }
  QTemporaryDir dir;
};

TEST_F(JournalFileTest, RecordsComeBackInOrderAndWhole) {
  std::string error;
  auto writer = JournalWriter::Create(Path("a.journal"), error);
  ASSERT_TRUE(writer) << error;
  const std::vector<std::vector<std::uint8_t>> first{Payload(3, 1), Payload(0, 0)};
  // 70000 bytes is more than 16 bits can count, and the zero-length payload in the first batch
  // must survive as well.
  const std::vector<std::vector<std::uint8_t>> second{Payload(70000, 9)};
  ASSERT_TRUE(writer->Append(first, error)) << error;
  ASSERT_TRUE(writer->Append(second, error)) << error;
  const auto contents = journal::ReadJournal(Path("a.journal"), error);
  ASSERT_TRUE(contents) << error;
  EXPECT_FALSE(contents->TornTail);
  ASSERT_EQ(contents->Records.size(), 3u);
  EXPECT_EQ(contents->Records[0], first[0]);
  EXPECT_EQ(contents->Records[1], first[1]);
  EXPECT_EQ(contents->Records[2], second[0]);
}

// A power cut can stop the last write at any byte: every earlier record must survive and the
// torn one must be dropped, never misread.
TEST_F(JournalFileTest, TornLastRecordIsDroppedAtEveryCut) {
  std::string error;
  {
    // The writer lives only in this block, so it is closed before the bytes are read.
    auto writer = JournalWriter::Create(Path("t.journal"), error);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->Append({Payload(5, 1), Payload(17, 2)}, error));
    ASSERT_TRUE(writer->Append({Payload(40, 3)}, error));
  }
  const auto whole = FileBytes(Path("t.journal"));
  // Each record takes 8 bytes ahead of its payload, so the last record, with 40 bytes of payload,
  // starts 48 bytes before the end.
  const std::size_t lastStart = whole.size() - (8 + 40);
  for (std::size_t cut = lastStart; cut < whole.size(); ++cut) {
    const std::vector<std::uint8_t> torn(whole.begin(), whole.begin() + cut);
    const auto contents = journal::ParseJournal(torn, error);
    ASSERT_TRUE(contents) << cut;
    ASSERT_EQ(contents->Records.size(), 2u) << "cut at " << cut;
    EXPECT_EQ(contents->Records[1], Payload(17, 2));
    // A cut exactly at the record boundary leaves a whole file; only cuts inside the last record
    // count as torn.
    EXPECT_EQ(contents->TornTail, cut != lastStart);
    EXPECT_EQ(contents->ValidBytes, lastStart);
  }
}

TEST_F(JournalFileTest, DamageStopsReadingAtTheDamagedRecord) {
  std::string error;
  {
    auto writer = JournalWriter::Create(Path("d.journal"), error);
    ASSERT_TRUE(writer->Append({Payload(10, 1), Payload(10, 2), Payload(10, 3)}, error));
  }
  auto bytes = FileBytes(Path("d.journal"));
  // The offset adds 8 bytes of file start, the first record (8 + 10), the second record's 8 bytes
  // and 4 bytes into its payload.
  bytes[8 + 18 + 8 + 4] ^= 0x40;  // a payload byte of the second record
  const auto contents = journal::ParseJournal(bytes, error);
  ASSERT_TRUE(contents);
  // Reading stops at the damaged record, so the intact third record is lost too.
  EXPECT_EQ(contents->Records.size(), 1u);
  EXPECT_TRUE(contents->TornTail);

  const std::vector<std::uint8_t> foreign{'<', '?', 'x', 'm', 'l', ' ', 'v', 'e', 'r'};
  EXPECT_FALSE(journal::ParseJournal(foreign, error));
  EXPECT_EQ(error, "not a measuring journal");
  // A missing file is an error whose text names the path.
  EXPECT_FALSE(journal::ReadJournal(Path("missing.journal"), error));
  EXPECT_NE(error.find("missing.journal"), std::string::npos);
}

TEST_F(JournalFileTest, LockTellsALiveJournalFromAnAbandonedOne) {
  std::string error;
  auto writer = JournalWriter::Create(Path("l.journal"), error);
  ASSERT_TRUE(writer);
  EXPECT_FALSE(journal::IsAbandoned(Path("l.journal")));
  // Create refuses a path that already exists.
  EXPECT_FALSE(JournalWriter::Create(Path("l.journal"), error)) << "exists already";
  writer.reset();
  // Once the writer is gone the left-over file counts as abandoned, but a file that does not exist
  // does not.
  EXPECT_TRUE(journal::IsAbandoned(Path("l.journal")));
  EXPECT_FALSE(journal::IsAbandoned(Path("none.journal")));
}

TEST(Crc32Test, KnownValue) {
  const std::string text = "123456789";
  // 0xCBF43926 is the standard CRC-32 check value for these nine digits.
  EXPECT_EQ(journal::Crc32({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}),
            0xCBF43926u);
}

}  // namespace
