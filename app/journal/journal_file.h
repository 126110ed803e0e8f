#pragma once
// The measuring journal on disk: an append-only file of records, each forced to the disk before
// Append returns. A record is a 4-byte little-endian payload length, the CRC-32 of the payload
// and the payload. A power cut can leave a torn last record; the reader recognises it by its
// length or checksum and drops it, so a record is either read whole or not at all.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace journal {

// Eight bytes at the start of every journal file.
inline constexpr char kFileMagic[8] = {'X', 'Y', 'L', 'J', 'R', 'N', 'L', '1'};
// A payload longer than this is taken as damage, not as a record (a picture is far smaller).
inline constexpr std::uint32_t kMaxRecordBytes = 256u * 1024u * 1024u;

class DurableFile;

class JournalWriter {
 public:
  // Creates the file (it must not exist yet), writes the magic and holds an exclusive lock on
  // it for as long as the writer lives, so a second program sees the journal as in use.
  static std::unique_ptr<JournalWriter> Create(const std::string& path, std::string& error);
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  // Appends the records and forces them to the disk. On failure the file may hold a torn tail,
  // which the reader drops; the error names the file and the cause.
  bool Append(const std::vector<std::vector<std::uint8_t>>& payloads, std::string& error);
  const std::string& Path() const { return path_; }

 private:
  JournalWriter(std::string path, std::unique_ptr<DurableFile> file);
  std::string path_;
  std::unique_ptr<DurableFile> file_;
  std::uint64_t size_ = 0;  // end of the last record that reached the disk whole
  bool dirty_ = false;      // a failed append may have left a partial record after size_
};

struct JournalContents {
  std::vector<std::vector<std::uint8_t>> Records;
  bool TornTail = false;       // bytes after the last whole record were dropped
  std::uint64_t ValidBytes = 0;  // file bytes up to the end of the last whole record
};

// Reads every whole record. nullopt with an error for a file that cannot be read or is no
// journal at all (wrong magic).
std::optional<JournalContents> ReadJournal(const std::string& path, std::string& error);
// The same over bytes already in memory (the fuzz target and the tests use it).
std::optional<JournalContents> ParseJournal(std::span<const std::uint8_t> bytes,
                                            std::string& error);

// True when no living writer holds the journal: it was left behind by a program that ended
// without closing it.
bool IsAbandoned(const std::string& path);

std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace journal
