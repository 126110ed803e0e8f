#pragma once
// GrabImageToFile: the main window's still image to a file. The status timer rests and the
// hourglass shows while the frame is snapped; the frame is saved as a JPEG at the Setup quality
// or as the camera's own bitmap. Timer and cursor come back also after an error.
#include <QString>
#include <functional>

class TCamlineControl;

struct TGrabSteps {
  std::function<void()> StopTimer;      // the 300 ms status timer
  std::function<void()> RestartTimer;
  std::function<void()> RedrawOverlay;  // with the stored crosshair
};

// Throws the camera's or the file's error after restoring timer and cursor.
void GrabImageToFile(TCamlineControl& ic, const QString& fileName, bool jpeg, int jpegQuality,
                     const TGrabSteps& steps);
