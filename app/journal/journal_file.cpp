/*
 * Stores journal records in an append-only file: a magic prefix, then records made of a 4-byte
 * length and a 4-byte CRC-32 of the payload, both little-endian, followed by the payload.
 * JournalWriter creates the file, then appends batches; each batch is written in one piece and
 * forced to disk before Append returns true. ParseJournal keeps the longest run of intact records
 * from the start and reports whether bytes follow it. ReadJournal loads a whole file and parses
 * it.
 */
#include "app/journal/journal_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include <zlib.h>

#include "app/journal/durable_file.h"

namespace journal {
namespace {

constexpr std::size_t kRecordHeaderBytes = 8;

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Least significant byte first: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes a 32-bit length; feed large spans in pieces.
  while (!bytes.empty()) {
    // Pieces of 2^30 bytes fit zlib's 32-bit length; a 3 GiB span takes three calls.
    const std::size_t piece = std::min<std::size_t>(bytes.size(), 1u << 30);
    crc = crc32(crc, bytes.data(), static_cast<uInt>(piece));
    bytes = bytes.subspan(piece);
  }
  return static_cast<std::uint32_t>(crc);
}

JournalWriter::JournalWriter(std::string path, std::unique_ptr<DurableFile> file)
    : path_(std::move(path)), file_(std::move(file)) {}

JournalWriter::~JournalWriter() = default;

std::unique_ptr<JournalWriter> JournalWriter::Create(const std::string& path, std::string& error) {
  auto file = DurableFile::CreateLocked(path, error);
  if (!file) return nullptr;
  const std::span<const std::uint8_t> magic(reinterpret_cast<const std::uint8_t*>(kFileMagic),
                                            sizeof kFileMagic);
  // On failure the DurableFile is destroyed with the null result, which closes the file.
  if (!file->Append(magic, error) || !file->SyncData(error)) return nullptr;
  auto writer = std::unique_ptr<JournalWriter>(new JournalWriter(path, std::move(file)));
  // size_ counts the bytes known to be on disk; Append cuts the file back to it after a failed
  // write.
  writer->size_ = sizeof kFileMagic;
  return writer;
}

bool JournalWriter::Append(const std::vector<std::vector<std::uint8_t>>& payloads,
                           std::string& error) {
  // An empty batch writes nothing and does not sync.
  if (payloads.empty()) return true;
  std::vector<std::uint8_t> bytes;
  for (const auto& payload : payloads) {
    // Every payload is checked before anything is written, so one oversized record rejects the
    // whole batch.
    if (payload.size() > kMaxRecordBytes) {
      error = path_ + ": a journal record is too large";
      return false;
    }
    PutU32(bytes, static_cast<std::uint32_t>(payload.size()));
    PutU32(bytes, Crc32(payload));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
  }
  // A partial record from a failed append would hide every later one from the reader.
  if (dirty_ && !file_->Truncate(size_, error)) return false;
  // dirty_ stays true when the write or the sync fails, so the next Append truncates first; size_
  // grows only after the sync succeeds.
  dirty_ = true;
  if (!file_->Append(bytes, error) || !file_->SyncData(error)) return false;
  dirty_ = false;
  size_ += bytes.size();
  return true;
}

std::optional<JournalContents> ParseJournal(std::span<const std::uint8_t> bytes,
                                            std::string& error) {
  if (bytes.size() < sizeof kFileMagic ||
      std::memcmp(bytes.data(), kFileMagic, sizeof kFileMagic) != 0) {
    error = "not a measuring journal";
    return std::nullopt;
  }
  JournalContents contents;
  std::size_t at = sizeof kFileMagic;
  contents.ValidBytes = at;
  while (at < bytes.size()) {
    // Parsing stops without an error at the first short header, oversized or overlong length, or
    // CRC mismatch.
    if (bytes.size() - at < kRecordHeaderBytes) break;
    const std::uint32_t length = GetU32(bytes.data() + at);
    const std::uint32_t crc = GetU32(bytes.data() + at + 4);
    // Subtracting from the size, instead of adding at + 8 + length, keeps the bound check from
    // overflowing.
    if (length > kMaxRecordBytes || bytes.size() - at - kRecordHeaderBytes < length) break;
    const auto payload = bytes.subspan(at + kRecordHeaderBytes, length);
    if (Crc32(payload) != crc) break;
    // A zero-length record is valid and gives an empty payload.
    contents.Records.emplace_back(payload.begin(), payload.end());
    at += kRecordHeaderBytes + length;
    // Magic, one 5-byte record and then 3 stray bytes give one record, ValidBytes of the magic
    // size plus 13, and TornTail true.
    contents.ValidBytes = at;
  }
  // Records are only ever appended, so anything after the first bad one is the torn tail of
  // an interrupted write.
  contents.TornTail = at < bytes.size();
  return contents;
}

std::optional<JournalContents> ReadJournal(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  // bad() marks a read failure; reaching the end of the file is the expected way to stop.
  if (in.bad()) {
    error = path + ": read error";
    return std::nullopt;
  }
  auto contents = ParseJournal(bytes, error);
  if (!contents) error = path + ": " + error;
  return contents;
}

// True means the file exists and no open handle holds its lock, so its writer has closed it or
// ended.
bool IsAbandoned(const std::string& path) { return TryLockOnce(path); }

}  // namespace journal
