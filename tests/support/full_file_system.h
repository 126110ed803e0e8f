#pragma once
// A real file system that has no room left, for tests of what writers do on a full disk.
//
// As root (CI) a 256 KiB tmpfs is mounted on a temporary folder and filled to its last block,
// so writes fail with ENOSPC exactly as on a full disk. Where mounting is not allowed, the same
// failure comes from the kernel's file-size limit: inside a Full() scope RLIMIT_FSIZE is 0 and
// SIGXFSZ ignored, so every write that would grow a file fails with EFBIG. Both are the
// kernel's own refusals, no imitation.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdio>

class FullFileSystem {
 public:
  FullFileSystem() {
    if (geteuid() == 0 &&
        ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, "size=256k") == 0)
      mounted_ = true;
  }
  ~FullFileSystem() {
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
  }
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;

  QString FilePath(const QString& name) const { return dir_.filePath(name); }
  QString Path() const { return dir_.path(); }

  // The reason the writers must report.
  QString Cause() const { return qt_error_string(mounted_ ? ENOSPC : EFBIG); }
  const char* Kind() const { return mounted_ ? "full tmpfs" : "file-size limit"; }

  // While alive, the file system has no room: files written before it keep their contents.
  class Full {
   public:
    explicit Full(FullFileSystem& fs) : fs_(fs) {
      if (fs_.mounted_) {
        fs_.Fill();
        return;
      }
      previous_ = std::signal(SIGXFSZ, SIG_IGN);
      getrlimit(RLIMIT_FSIZE, &old_);
      rlimit none = old_;
      none.rlim_cur = 0;
      setrlimit(RLIMIT_FSIZE, &none);
    }
    ~Full() {
      if (fs_.mounted_) {
        QFile::remove(fs_.FilePath(QStringLiteral(".filler")));
        return;
      }
      setrlimit(RLIMIT_FSIZE, &old_);
      std::signal(SIGXFSZ, previous_);
    }
    Full(const Full&) = delete;
    Full& operator=(const Full&) = delete;

   private:
    FullFileSystem& fs_;
    rlimit old_{};
    void (*previous_)(int) = SIG_DFL;
  };

 private:
  void Fill() {
    std::FILE* filler = std::fopen(QFile::encodeName(FilePath(QStringLiteral(".filler"))).constData(), "wb");
    if (filler == nullptr) return;
    static const char block[4096] = {};
    std::setvbuf(filler, nullptr, _IONBF, 0);
    while (std::fwrite(block, 1, sizeof block, filler) == sizeof block) {}
    while (std::fwrite(block, 1, 1, filler) == 1) {}  // the last partial block too
    std::fclose(filler);
  }

  QTemporaryDir dir_;
  bool mounted_ = false;
};
