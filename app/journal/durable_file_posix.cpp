/*
 * Implements the journal's file operations with POSIX calls: exclusive creation, a whole-file
 * flock held for the handle's lifetime, appending, syncing and truncating. Each failure fills
 * error with the path and the system message. The lock lasts until the descriptor is closed, which
 * also happens when the process ends, so TryLockOnce can tell a journal still being written from
 * an abandoned one.
 */
#include "app/journal/durable_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace journal {
namespace {

std::string Describe(const std::string& path, int err) {
  return path + ": " + std::strerror(err);
}

}  // namespace

DurableFile::DurableFile(int handle, std::string path) : handle_(handle), path_(std::move(path)) {}

DurableFile::~DurableFile() {
  if (handle_ >= 0) ::close(handle_);  // closing also releases the lock
}

std::unique_ptr<DurableFile> DurableFile::CreateLocked(const std::string& path,
                                                       std::string& error) {
  // O_EXCL makes the open fail when the path exists, so the file removed after a lock failure
  // below is always one this call created.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = Describe(path, errno);
    return nullptr;
  }
  // LOCK_NB fails at once instead of waiting when another open handle holds the lock.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = Describe(path, errno);
    ::close(fd);
    ::unlink(path.c_str());
    return nullptr;
  }
  // A failure to sync the directory is ignored; the file is still returned.
  SyncDirectoryOf(path);
  return std::unique_ptr<DurableFile>(new DurableFile(fd, path));
}

bool DurableFile::Append(std::span<const std::uint8_t> bytes, std::string& error) {
  // write may take fewer bytes than asked, or be interrupted by a signal; the loop goes on with
  // the rest.
  while (!bytes.empty()) {
    const ssize_t n = ::write(handle_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Describe(path_, errno);
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

bool DurableFile::SyncData(std::string& error) {
  if (::fdatasync(handle_) != 0) {
    error = Describe(path_, errno);
    return false;
  }
  return true;
}

bool DurableFile::Truncate(std::uint64_t size, std::string& error) {
  if (::ftruncate(handle_, static_cast<off_t>(size)) != 0) {
    error = Describe(path_, errno);
    return false;
  }
  return true;
}

bool TryLockOnce(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // flock locks belong to each open, so this also returns false while this same process keeps the
  // journal open through a DurableFile.
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

void SyncDirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // "x/y.jnl" gives "x/", and a bare "y.jnl" gives ".".
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace journal
