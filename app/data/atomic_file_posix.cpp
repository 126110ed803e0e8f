#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "app/data/atomic_file.h"

namespace {

constexpr size_t kBufferBytes = 1 << 20;
const char kTemporaryInfix[] = ".saving-";
constexpr size_t kRandomLength = 6;  // mkostemp's XXXXXX

std::string Encoded(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A symbolic link stays a link: the file it points to is the one replaced.
std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat link{};
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && realpath(path.c_str(), resolved))
    return resolved;
  return path;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const QString& fileName)
    : fileName_(fileName), target_(Resolved(Encoded(fileName))) {}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

QString AtomicFileWriter::TemporaryPrefix(const QString& target) {
  return target + QLatin1String(kTemporaryInfix);
}

bool AtomicFileWriter::Fail(int error) {
  if (error_.isEmpty()) error_ = qt_error_string(error);
  return false;
}

bool AtomicFileWriter::Open() {
  struct stat old{};
  mode_t mode = NewFileMode();
  bool replacing = false;
  if (::stat(target_.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) return Fail(EISDIR);
    if (!S_ISREG(old.st_mode)) {
      error_ = QStringLiteral("Not a regular file");
      return false;
    }
    // access() lets root write anything; a write-protected file must stop root's save as well.
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return Fail(errno);
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Fail(EACCES);
    mode = old.st_mode & 07777;
    replacing = true;
  } else if (errno != ENOENT) {
    return Fail(errno);
  }

  std::string pattern = target_ + kTemporaryInfix + std::string(kRandomLength, 'X');
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) return Fail(errno);
  temporary_ = pattern;
  if (::fchmod(fd_, mode) != 0) return Fail(errno);
  if (replacing && geteuid() == 0) {
    // Root saving a user's file leaves it that user's; failing to is no reason to lose the save.
    [[maybe_unused]] const int ignored = ::fchown(fd_, old.st_uid, old.st_gid);
  }
  buffer_.reserve(kBufferBytes);
  return true;
}

bool AtomicFileWriter::Write(QByteArrayView bytes) {
  if (fd_ < 0 || !error_.isEmpty()) return false;
  const size_t size = static_cast<size_t>(bytes.size());
  if (buffer_.size() + size > kBufferBytes) {
    if (!FlushBuffer()) return false;
    // A large piece goes to the file as it is, without a copy through the buffer.
    if (size >= kBufferBytes) return WriteAll(bytes.data(), size);
  }
  buffer_.append(bytes.data(), size);
  return true;
}

bool AtomicFileWriter::WriteAll(const char* data, size_t left) {
  while (left > 0) {
    const ssize_t written = ::write(fd_, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

bool AtomicFileWriter::FlushBuffer() {
  if (!WriteAll(buffer_.data(), buffer_.size())) return false;
  buffer_.clear();
  return true;
}

bool AtomicFileWriter::Commit() {
  if (fd_ < 0 || !error_.isEmpty()) return false;
  if (!FlushBuffer()) return false;
  // The data must be on the disk before the name points at it, or a power cut leaves an empty
  // file where the old one was.
  if (::fsync(fd_) != 0) return Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return Fail(errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return Fail(errno);
  committed_ = true;
  const std::string directory = DirectoryOf(target_);
  const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);  // makes the rename itself durable; some file systems cannot, which is fine
    ::close(dir);
  }
  RemoveStaleTemporaries();
  return true;
}

void AtomicFileWriter::RemoveStaleTemporaries() const {
  const std::string prefix = BaseNameOf(target_) + kTemporaryInfix;
  DIR* dir = ::opendir(DirectoryOf(target_).c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() == prefix.size() + kRandomLength && name.compare(0, prefix.size(), prefix) == 0)
      ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

QString WriteWholeFile(const QString& fileName, QByteArrayView bytes) {
  const QString shown = QDir::toNativeSeparators(fileName);
  AtomicFileWriter file(fileName);
  if (!file.Open())
    return QStringLiteral("Cannot create file \"%1\". %2").arg(shown, file.ErrorString());
  if (!file.Write(bytes) || !file.Commit())
    return QStringLiteral("Cannot write file \"%1\". %2").arg(shown, file.ErrorString());
  return {};
}
