#pragma once
// Writes a file whole or not at all. The bytes go to a temporary file beside the target, named
// "NAME.saving-XXXXXX" so that a person recognises one left by a killed save; every write, the
// flush to disk and the close are checked, and only a complete file replaces the target. A
// failure removes the temporary file and leaves the old one as it was.
//
// A target that is write-protected is refused, also for root, who could otherwise replace it.
// The new file keeps the old one's permissions. After a successful commit, temporary files of
// earlier saves of the same target that were killed mid-write are removed.
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <string>

class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const QString& fileName);
  ~AtomicFileWriter();  // discards an uncommitted temporary file
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Checks the target and creates the temporary file. false: ErrorString() says why.
  bool Open();
  // Appends bytes (buffered). false once any write has failed.
  bool Write(QByteArrayView bytes);
  // Flushes, syncs to disk and replaces the target. false: the target is untouched.
  bool Commit();

  // The cause of the first failure, in the system's words ("No space left on device").
  const QString& ErrorString() const { return error_; }
  // The temporary file's name while open (for tests and messages).
  QString TemporaryName() const { return QString::fromStdString(temporary_); }

  // The prefix that every temporary file of `target` starts with.
  static QString TemporaryPrefix(const QString& target);

 private:
  bool Fail(int error);
  bool FlushBuffer();
  bool WriteAll(const char* data, size_t size);
  void RemoveStaleTemporaries() const;

  QString fileName_;
  std::string target_;     // resolved through symbolic links
  std::string temporary_;
  int fd_ = -1;
  bool committed_ = false;
  QString error_;
  std::string buffer_;
};

// Writes `bytes` as `fileName` with AtomicFileWriter. Empty on success, otherwise
// "Cannot create file "NAME". CAUSE" or "Cannot write file "NAME". CAUSE".
QString WriteWholeFile(const QString& fileName, QByteArrayView bytes);
