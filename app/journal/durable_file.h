#pragma once
// The few file operations the journal needs from the operating system: create exclusively,
// lock, append and force the data to the disk. One source per platform implements them.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace journal {

class DurableFile {
 public:
  // Creates a new file (failing if it exists) and takes an exclusive lock on it.
  static std::unique_ptr<DurableFile> CreateLocked(const std::string& path, std::string& error);
  ~DurableFile();
  DurableFile(const DurableFile&) = delete;
  DurableFile& operator=(const DurableFile&) = delete;

  // Writes all bytes at the end of the file.
  bool Append(std::span<const std::uint8_t> bytes, std::string& error);
  // Forces the written data to the disk (data, not necessarily every time stamp).
  bool SyncData(std::string& error);
  // Cuts the file back to `size` bytes (drops what a failed append left behind).
  bool Truncate(std::uint64_t size, std::string& error);

 private:
  explicit DurableFile(int handle, std::string path);
  int handle_;
  std::string path_;
};

// True when the file exists and no process holds its lock.
bool TryLockOnce(const std::string& path);
// Forces the directory entry of a newly created file to the disk.
void SyncDirectoryOf(const std::string& path);

}  // namespace journal
