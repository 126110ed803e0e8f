#pragma once
// What the camera control needs from a source of video: device and format selection, frame
// rates, image properties, flips and a stream of frames. One backend talks V4L2, another
// simulates a camera over the measuring table. All calls come from the user-interface thread;
// frames are captured, decoded and delivered on the backend's own capture thread, so that a
// busy camera never holds up the user interface. Failures throw ECameraError.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "app/video/camera_property.h"

class CameraBackend {
 public:
  // Receives each frame as 32-bit RGB (QImage::Format_RGB32) of the current format's size, on
  // the capture thread.
  using FrameSink = std::function<void(const QImage& frame)>;
  // Told on the capture thread when the device broke off the stream (unplugged, failing); the
  // owner then calls StopStreaming from its own thread.
  using StreamEnded = std::function<void()>;

  virtual ~CameraBackend() = default;

  // Names of the attached devices, unique, in a stable order.
  virtual QStringList DeviceNames() = 0;
  // Opens a device by name (closing the one open before); throws when it cannot be opened.
  virtual void OpenDevice(const QString& name) = 0;
  virtual void CloseDevice() = 0;
  virtual bool DeviceOpen() const = 0;
  virtual QString CurrentDevice() const = 0;

  // Video formats of the open device ("YUY2 (640x480)"); the first one is selected on open.
  virtual QStringList VideoFormatNames() = 0;
  virtual void SelectVideoFormat(const QString& name) = 0;
  virtual QString CurrentVideoFormat() const = 0;
  virtual QSize FrameSize() const = 0;

  // Frame rates of the current format in frames per second; empty when the device offers no
  // choice. FrameRate() answers what the device actually runs at.
  virtual std::vector<float> FrameRates() = 0;
  virtual float FrameRate() = 0;
  virtual void SetFrameRate(float fps) = 0;

  virtual CameraPropertyInfo PropertyInfo(CameraProperty p) = 0;
  virtual int PropertyValue(CameraProperty p) = 0;
  virtual void SetPropertyValue(CameraProperty p, int value) = 0;
  virtual bool PropertyAuto(CameraProperty p) = 0;
  virtual void SetPropertyAuto(CameraProperty p, bool on) = 0;

  virtual bool FlipHorizontalAvailable() = 0;
  virtual bool FlipVerticalAvailable() = 0;
  virtual void SetFlipHorizontal(bool on) = 0;
  virtual void SetFlipVertical(bool on) = 0;
  virtual bool FlipHorizontal() const = 0;
  virtual bool FlipVertical() const = 0;

  // Starts delivering frames to the sink until StopStreaming, which returns only after the
  // last delivery has ended.
  virtual void StartStreaming(FrameSink sink, StreamEnded ended = {}) = 0;
  virtual void StopStreaming() = 0;
  // False once stopped or broken off.
  virtual bool Streaming() const = 0;
};
