/*
 * Snaps a camera frame into memory, converts it to a bitmap and compresses it as JPEG. The file
 * then gets either the JPEG bytes or the camera's own save of the frame. Compression runs, and its
 * failure throws, whichever format is chosen. The local Restore object gives back the cursor and
 * restarts the timer on every exit, including exceptions.
 */
#include "app/ui/main/image_grab.h"

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <optional>

#include "app/data/jpeg_picture.h"
#include "app/ui/measuring/frame_capture.h"
#include "app/video/camera_error.h"
#include "app/video/camline_control.h"
#include "app/video/dib_to_bitmap.h"
#include "app/data/atomic_file.h"

void GrabImageToFile(TCamlineControl& ic, const QString& fileName, bool jpeg, int jpegQuality,
                     const TGrabSteps& steps) {
  if (steps.StopTimer) steps.StopTimer();
  // Whatever happens below: the normal cursor and the timer come back.
  struct Restore {
    const TGrabSteps& steps;
    bool cursor = false;
    ~Restore() {
      if (cursor) QApplication::restoreOverrideCursor();
      if (steps.RestartTimer) steps.RestartTimer();
    }
  } restore{steps};
  if (steps.RedrawOverlay) steps.RedrawOverlay();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Set only after the override cursor is pushed, so the destructor never pops a cursor it did not
  // push.
  restore.cursor = true;

  ic.MemorySnapImage();
  const QImage bitmap = DibToBitmap(ic.MemoryGetDib());
  TJpegPicture picture(jpegQuality);
  if (!EncodeImage(bitmap, picture))
    throw ECameraError(QStringLiteral("The image could not be compressed as JPEG"));
  if (!jpeg) {
    ic.MemorySaveImage(fileName);
    return;
  }
  const auto& stream = picture.JpegStream();
  const QString error = WriteWholeFile(
      fileName, QByteArray(reinterpret_cast<const char*>(stream.data()),
                           static_cast<qsizetype>(stream.size())));
  // An empty error string from WriteWholeFile means the write succeeded.
  if (!error.isEmpty()) throw ECameraError(error);
}
