#pragma once
// TCamlineControl: the imaging control of the main window. It opens a camera through a
// backend (V4L2 or the simulated camera), runs live video, keeps the overlay layer and the last
// snapped frame, and tells the live display about frames and mouse events. Every call runs on
// the user-interface thread; failing calls throw ECameraError. Frames arrive on the backend's
// capture thread, which also scales them for the display; the user-interface thread only hears
// that a new one is ready and paints it.
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "app/video/camera_backend.h"
#include "app/video/camera_error.h"
#include "app/video/camera_property.h"
#include "app/video/global_memory.h"
#include "app/video/overlay_bitmap.h"

// A named entry of the Devices and VideoFormats collections.
class TCamlineItem {
 public:
  explicit TCamlineItem(QString name) : name_(std::move(name)) {}
  const QString& Name() const { return name_; }

 private:
  QString name_;
};

// Devices and VideoFormats: a count and 1-based items.
class TCamlineItems {
 public:
  explicit TCamlineItems(const QStringList& names);
  int Count() const { return static_cast<int>(items_.size()); }
  const TCamlineItem& Item(int index) const;  // 1-based; throws outside 1..Count

 private:
  std::vector<TCamlineItem> items_;
};

// DeviceFrameRates: a count, 1-based rates and the 1-based index of a rate (0 when absent).
class TCamlineFrameRates {
 public:
  explicit TCamlineFrameRates(std::vector<float> rates) : rates_(std::move(rates)) {}
  int Count() const { return static_cast<int>(rates_.size()); }
  float Item(int index) const;  // 1-based; throws outside 1..Count
  int IndexOf(float rate) const;

 private:
  std::vector<float> rates_;
};

// Mouse button and shift codes of the display events.
enum TMouseButton : int { mbLeft = 1, mbRight = 2, mbMiddle = 4 };
enum TShiftState : int { ssNone = 0, ssShift = 1, ssCtrl = 2, ssAlt = 4 };

class TCamlineControl : public QObject {
  Q_OBJECT
 public:
  explicit TCamlineControl(std::unique_ptr<CameraBackend> backend, QObject* parent = nullptr);
  ~TCamlineControl() override;

  // --- state
  bool LiveVideoRunning() const;
  bool DeviceValid() const;

  // --- device and format, by the names of Devices() and VideoFormats()
  QString Device() const;
  void SetDevice(const QString& name);  // an empty name closes the device
  QString VideoFormat() const;
  void SetVideoFormat(const QString& name);
  TCamlineItems Devices() const;
  TCamlineItems VideoFormats() const;

  int ImageWidth() const;
  int ImageHeight() const;

  // --- live display
  double LiveDisplayZoomFactor() const { return zoom_; }
  void SetLiveDisplayZoomFactor(double zoom);
  bool LiveDisplayDefault() const { return displayDefault_; }
  void SetLiveDisplayDefault(bool on);
  // The zoom the display shows the image at: 1.0 while the default display is on.
  double DisplayZoom() const { return displayDefault_ ? 1.0 : zoom_; }
  // The live display's size, so frames are scaled only as far as they are seen.
  void SetDisplayViewport(QSize size);

  // --- frame rate
  float DeviceFrameRate() const;
  void SetDeviceFrameRate(float fps);
  bool DeviceFrameRateAvailable() const;
  TCamlineFrameRates DeviceFrameRates() const;

  // --- image properties, generic form; the named accessors below forward here
  int Property(CameraProperty p) const;
  void SetProperty(CameraProperty p, int value);  // throws outside the range
  bool PropertyAuto(CameraProperty p) const;
  void SetPropertyAuto(CameraProperty p, bool on);
  std::array<int, 2> PropertyRange(CameraProperty p) const;  // {minimum, maximum}
  bool PropertyAvailable(CameraProperty p) const;
  bool PropertyAutoAvailable(CameraProperty p) const;

#define XYLOMET_CAMERA_PROPERTY(P)                                                     \
  int P() const { return Property(CameraProperty::P); }                                \
  void Set##P(int value) { SetProperty(CameraProperty::P, value); }                    \
  bool P##Auto() const { return PropertyAuto(CameraProperty::P); }                     \
  void Set##P##Auto(bool on) { SetPropertyAuto(CameraProperty::P, on); }               \
  std::array<int, 2> P##Range() const { return PropertyRange(CameraProperty::P); }     \
  bool P##Available() const { return PropertyAvailable(CameraProperty::P); }           \
  bool P##AutoAvailable() const { return PropertyAutoAvailable(CameraProperty::P); }
  XYLOMET_CAMERA_PROPERTY(Brightness)
  XYLOMET_CAMERA_PROPERTY(Contrast)
  XYLOMET_CAMERA_PROPERTY(Hue)
  XYLOMET_CAMERA_PROPERTY(Saturation)
  XYLOMET_CAMERA_PROPERTY(Sharpness)
  XYLOMET_CAMERA_PROPERTY(Gamma)
  XYLOMET_CAMERA_PROPERTY(WhiteBalance)
  XYLOMET_CAMERA_PROPERTY(Exposure)
#undef XYLOMET_CAMERA_PROPERTY

  // --- flips
  void SetDeviceFlipHorizontal(bool on);
  void SetDeviceFlipVertical(bool on);
  bool DeviceFlipHorizontal() const;
  bool DeviceFlipVertical() const;
  bool DeviceFlipHorizontalAvailable() const;
  bool DeviceFlipVerticalAvailable() const;

  // --- methods
  void LiveStart();  // throws without a valid device
  void LiveStop();
  // Keeps the current frame (with the overlay when it is enabled); throws without live video.
  void MemorySnapImage();
  // The snapped frame as a packed 24-bit device-independent bitmap; the caller frees the block
  // with GlobalFree. Throws when nothing was snapped.
  HGLOBAL MemoryGetDib() const;
  // Writes the snapped frame as a bitmap file; throws when nothing was snapped or on I/O errors.
  void MemorySaveImage(const QString& fileName) const;
  // The snapped frame itself, for callers on this side of the program.
  const QImage& SnappedImage() const { return snapped_; }

  TOverlayBitmap& OverlayBitmap() { return overlay_; }
  const TOverlayBitmap& OverlayBitmap() const { return overlay_; }

  // The last camera frame (QImage::Format_RGB32), without the overlay.
  QImage LatestFrame() const;
  // The last frame scaled by the display zoom and cut to the display (without the overlay,
  // which the display paints over it); DisplayFrameZoom() tells the zoom it was made for.
  QImage DisplayFrame() const;
  double DisplayFrameZoom() const;

  // The live display reports mouse events here (display coordinates); they are re-emitted.
  void NotifyMouseDown(int button, int shift, int x, int y) { emit MouseDown(button, shift, x, y); }
  void NotifyMouseMove(int button, int shift, int x, int y) { emit MouseMove(button, shift, x, y); }

  CameraBackend& Backend() { return *backend_; }

 signals:
  void FrameReady();  // a new DisplayFrame() is there
  void DisplayChanged();  // zoom, default display or image size changed
  void OverlayChanged();  // something was drawn on the overlay or it was switched
  void LiveStateChanged(bool running);
  void MouseDown(int button, int shift, int x, int y);
  void MouseMove(int button, int shift, int x, int y);

 private:
  void RequireDevice() const;
  void OnFrame(const QImage& frame);  // on the capture thread
  void OnStreamEnded();
  void ResetImageSize();
  void PublishDisplayTarget();

  std::unique_ptr<CameraBackend> backend_;
  TOverlayBitmap overlay_;
  QImage snapped_;
  double zoom_ = 1.0;
  bool displayDefault_ = true;

  // Shared with the capture thread.
  mutable std::mutex frameMutex_;
  QImage latest_;   // last camera frame
  QImage display_;  // latest_ as the display shows it
  double displayZoom_ = 1.0;        // what display_ was scaled for
  double targetZoom_ = 1.0;         // what the next frame is scaled for
  QSize viewport_;
  std::atomic<bool> frameNoticePending_ = false;
};

// The program's camera: the V4L2 cameras of this machine, or the simulated camera over the
// measuring table when the program runs in simulation mode.
std::unique_ptr<CameraBackend> CreateCameraBackend(bool simulate);
