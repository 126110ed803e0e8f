#pragma once
// The XML project file (.xylm): one project with its series, measurements and pictures.
#include <QByteArrayView>
#include <QChar>
#include <QString>

#include "app/data/jpeg_picture.h"
#include "app/data/progress_reporter.h"
#include "app/data/records.h"

struct ProjectWriteOptions {
  bool SaveImages = true;        // off: measurement pictures are not written
  QChar DecimalSeparator = u'.';  // the user's regional decimal separator
};

struct ProjectReadOptions {
  int JpegQuality = TJpegPicture::DefaultQuality;  // quality of the measurements created
  QChar DecimalSeparator = u'.';
};

struct ProjectWriteResult {
  bool Ok = false;
  QString Error;  // the message to show the user when !Ok
};

struct ProjectReadResult {
  bool Ok = false;
  QString Error;   // "Error loading project file" when !Ok
  QString Detail;  // what exactly was wrong, for logs and the command-line tool
  int UnreadablePictures = 0;  // pictures left empty because their data could not be read
};

// Receives the bytes of a project file in pieces; false refuses them and ends the writing.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Write(QByteArrayView bytes) = 0;
};

// The project file's bytes (what WriteProjectFile saves) into a sink, with the writer's
// progress steps between Begin and End; false when the sink refused bytes.
bool WriteProjectDocument(const TProject& project, const ProjectWriteOptions& options,
                          ProgressReporter& progress, ByteSink& sink);

// Writes the project atomically: the old file is replaced only after a complete write.
// Afterwards project.Filename is fileName in every case; Changed becomes false on success.
ProjectWriteResult WriteProjectFile(TProject& project, const QString& fileName,
                                    const ProjectWriteOptions& options,
                                    ProgressReporter& progress);

// Reads the file into a project the caller has just created. On success Filename is the file
// name, Changed is false and ActiveSeries is the first series (or none). On failure the caller
// discards the project.
ProjectReadResult ReadProjectFile(TProject& project, const QString& fileName,
                                  const ProjectReadOptions& options, ProgressReporter& progress);

// The same from a device that is open for reading (fileName only names it).
class QIODevice;
ProjectReadResult ReadProjectDevice(TProject& project, QIODevice& device, const QString& fileName,
                                    const ProjectReadOptions& options, ProgressReporter& progress);

// A path longer than 50 characters becomes its first 21, "..." and its last 26.
QString ShortenPath(const QString& path);

// The width formats of the file, in the given decimal separator.
QString FormatWidth(long double width, QChar decimalSeparator);
bool ParseWidth(const QString& text, QChar decimalSeparator, long double& width);
