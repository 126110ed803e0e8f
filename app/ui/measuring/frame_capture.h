#pragma once
// A camera frame for a measurement: snapped from live video, taken as a packed device-
// independent bitmap and stored in the measurement's picture at the picture's JPEG quality.
#include <QImage>

#include "app/video/global_memory.h"

class TCamlineControl;
class TJpegPicture;

// The picture of a packed 24- or 32-bit device-independent bitmap; null for anything else.
QImage DibToBitmap(HGLOBAL dib);

// Snaps the current frame into `picture` (replacing what it holds). Throws the camera's error
// when the snap fails.
void CaptureFrameInto(TCamlineControl& camera, TJpegPicture& picture);
