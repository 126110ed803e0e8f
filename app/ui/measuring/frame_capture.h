#pragma once
// Camera frames as JPEG pictures: a measurement's frame snapped from live video, taken as a
// packed device-independent bitmap (DibToBitmap) and stored at the picture's JPEG quality.
#include <QImage>

class TCamlineControl;
class TJpegPicture;

// Compresses `image` (any format) into `picture` at the picture's quality; false when the
// encoder refused it (picture unchanged).
bool EncodeImage(const QImage& image, TJpegPicture& picture);

// Snaps the current frame into `picture` (replacing what it holds). Throws the camera's error
// when the snap fails.
void CaptureFrameInto(TCamlineControl& camera, TJpegPicture& picture);
