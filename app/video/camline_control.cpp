/*
 * Wraps a CameraBackend for the rest of the program, turning its calls into checked operations
 * that throw ECameraError, and gives devices and frame rates as lists indexed from 1. Live video
 * runs as a backend stream: frames arrive on the capture thread in OnFrame, which keeps the latest
 * frame and a display-scaled copy under `frameMutex_`. The user-interface thread learns of them
 * through queued FrameReady and LiveStateChanged signals. Format and frame-rate changes stop the
 * stream and restart it only when it was running before. Snapping copies the latest frame with the
 * overlay drawn in, for later DIB export or saving.
 */
#include "app/video/camline_control.h"

#include <cmath>

#include "app/data/atomic_file.h"
#include "app/video/dib.h"
#include "app/video/display_scaler.h"

// One item per backend name, in the backend's order.
TCamlineItems::TCamlineItems(const QStringList& names) {
  for (const QString& n : names) items_.emplace_back(n);
}

// Indices start at 1: with three items, Item(1) is `items_[0]` and Item(0) or Item(4) throws.
const TCamlineItem& TCamlineItems::Item(int index) const {
  if (index < 1 || index > Count())
    throw ECameraError(QStringLiteral("Item index %1 is outside 1 to %2").arg(index).arg(Count()));
  return items_[static_cast<std::size_t>(index - 1)];
}

float TCamlineFrameRates::Item(int index) const {
  if (index < 1 || index > Count())
    throw ECameraError(QStringLiteral("Item index %1 is outside 1 to %2").arg(index).arg(Count()));
  return rates_[static_cast<std::size_t>(index - 1)];
}

// Gives the 1-based position of the first rate within 0.01, or 0 for none; with rates {15, 29.97,
// 30}, 29.975 gives 2, since 30 lies 0.025 away.
int TCamlineFrameRates::IndexOf(float rate) const {
  // Rates travel as single-precision numbers and through text boxes: match within a hundredth.
  for (std::size_t i = 0; i < rates_.size(); ++i)
    if (std::fabs(rates_[i] - rate) < 0.01f) return static_cast<int>(i + 1);
  return 0;
}

TCamlineControl::TCamlineControl(std::unique_ptr<CameraBackend> backend, QObject* parent)
    : QObject(parent), backend_(std::move(backend)) {
  // Overlay edits reach listeners as OverlayChanged.
  overlay_.SetOnChange([this] { emit OverlayChanged(); });
}

TCamlineControl::~TCamlineControl() {
  // Unhooked first, so nothing emits OverlayChanged while the object is being torn down.
  overlay_.SetOnChange(nullptr);
  // Ends the capture thread before anything it delivers to is gone.
  if (backend_) backend_->CloseDevice();
}

// Precondition of every call that reads or changes device settings.
void TCamlineControl::RequireDevice() const {
  if (!backend_->DeviceOpen()) throw ECameraError(QStringLiteral("No video device is open"));
}

bool TCamlineControl::LiveVideoRunning() const { return backend_->Streaming(); }

bool TCamlineControl::DeviceValid() const { return backend_->DeviceOpen(); }

QString TCamlineControl::Device() const { return backend_->CurrentDevice(); }

void TCamlineControl::SetDevice(const QString& name) {
  // Selecting the open device again changes nothing and leaves live video running.
  if (backend_->DeviceOpen() && name == backend_->CurrentDevice()) return;
  // Unlike a format change, live video is not restarted on the new device.
  LiveStop();
  try {
    if (name.isEmpty())
      backend_->CloseDevice();
    else
      backend_->OpenDevice(name);
  } catch (...) {
    // Runs on failure too, so the overlay and frames match whichever device is left open (possibly
    // none).
    ResetImageSize();  // the overlay follows whatever device is open now
    throw;
  }
  ResetImageSize();
}

QString TCamlineControl::VideoFormat() const { return backend_->CurrentVideoFormat(); }

void TCamlineControl::SetVideoFormat(const QString& name) {
  RequireDevice();
  // Taken before LiveStop, which would make it false.
  const bool wasLive = LiveVideoRunning();
  LiveStop();
  backend_->SelectVideoFormat(name);
  ResetImageSize();
  if (wasLive) LiveStart();
}

TCamlineItems TCamlineControl::Devices() const { return TCamlineItems(backend_->DeviceNames()); }

TCamlineItems TCamlineControl::VideoFormats() const {
  // Without an open device the list is empty instead of throwing.
  return TCamlineItems(backend_->DeviceOpen() ? backend_->VideoFormatNames() : QStringList());
}

int TCamlineControl::ImageWidth() const { return backend_->FrameSize().width(); }

int TCamlineControl::ImageHeight() const { return backend_->FrameSize().height(); }

void TCamlineControl::SetLiveDisplayZoomFactor(double zoom) {
  // `!(zoom > 0.0)` also rejects NaN; zero, negative and infinite factors throw.
  if (!(zoom > 0.0) || !std::isfinite(zoom))
    throw ECameraError(QStringLiteral("Invalid zoom factor %1").arg(zoom));
  zoom_ = zoom;
  // The new target zoom reaches the capture thread with the next frame; the current display frame
  // keeps its old zoom until then.
  PublishDisplayTarget();
  emit DisplayChanged();
}

void TCamlineControl::SetLiveDisplayDefault(bool on) {
  displayDefault_ = on;
  PublishDisplayTarget();
  emit DisplayChanged();
}

void TCamlineControl::SetDisplayViewport(QSize size) {
  // OnFrame reads the viewport on the capture thread, hence the lock.
  std::lock_guard lock(frameMutex_);
  viewport_ = size;
}

void TCamlineControl::PublishDisplayTarget() {
  std::lock_guard lock(frameMutex_);
  // Computed on this thread and copied under the lock for the capture thread to read.
  targetZoom_ = DisplayZoom();
}

QImage TCamlineControl::LatestFrame() const {
  std::lock_guard lock(frameMutex_);
  return latest_;
}

QImage TCamlineControl::DisplayFrame() const {
  std::lock_guard lock(frameMutex_);
  return display_;
}

// The zoom the current display frame was scaled with, which can lag behind the published target.
double TCamlineControl::DisplayFrameZoom() const {
  std::lock_guard lock(frameMutex_);
  return displayZoom_;
}

float TCamlineControl::DeviceFrameRate() const {
  RequireDevice();
  return backend_->FrameRate();
}

void TCamlineControl::SetDeviceFrameRate(float fps) {
  RequireDevice();
  const bool wasLive = LiveVideoRunning();
  LiveStop();
  backend_->SetFrameRate(fps);
  if (wasLive) LiveStart();
}

bool TCamlineControl::DeviceFrameRateAvailable() const {
  // An open device with no rate choice also answers false.
  return backend_->DeviceOpen() && !backend_->FrameRates().empty();
}

TCamlineFrameRates TCamlineControl::DeviceFrameRates() const {
  return TCamlineFrameRates(backend_->DeviceOpen() ? backend_->FrameRates() : std::vector<float>());
}

int TCamlineControl::Property(CameraProperty p) const {
  RequireDevice();
  return backend_->PropertyValue(p);
}

void TCamlineControl::SetProperty(CameraProperty p, int value) {
  RequireDevice();
  backend_->SetPropertyValue(p, value);
}

bool TCamlineControl::PropertyAuto(CameraProperty p) const {
  RequireDevice();
  return backend_->PropertyAuto(p);
}

void TCamlineControl::SetPropertyAuto(CameraProperty p, bool on) {
  RequireDevice();
  backend_->SetPropertyAuto(p, on);
}

// Answers {minimum, maximum}; an unavailable property throws, since its range would mean nothing.
std::array<int, 2> TCamlineControl::PropertyRange(CameraProperty p) const {
  RequireDevice();
  const CameraPropertyInfo info = backend_->PropertyInfo(p);
  if (!info.available)
    throw ECameraError(QStringLiteral("The camera has no %1 property")
                           .arg(QString::fromLatin1(CameraPropertyName(p))));
  return {info.minimum, info.maximum};
}

bool TCamlineControl::PropertyAvailable(CameraProperty p) const {
  return backend_->DeviceOpen() && backend_->PropertyInfo(p).available;
}

bool TCamlineControl::PropertyAutoAvailable(CameraProperty p) const {
  return backend_->DeviceOpen() && backend_->PropertyInfo(p).autoAvailable;
}

void TCamlineControl::SetDeviceFlipHorizontal(bool on) {
  RequireDevice();
  backend_->SetFlipHorizontal(on);
}

void TCamlineControl::SetDeviceFlipVertical(bool on) {
  RequireDevice();
  backend_->SetFlipVertical(on);
}

// Unlike setting, reading the flips needs no open device.
bool TCamlineControl::DeviceFlipHorizontal() const { return backend_->FlipHorizontal(); }

bool TCamlineControl::DeviceFlipVertical() const { return backend_->FlipVertical(); }

bool TCamlineControl::DeviceFlipHorizontalAvailable() const {
  return backend_->DeviceOpen() && backend_->FlipHorizontalAvailable();
}

bool TCamlineControl::DeviceFlipVerticalAvailable() const {
  return backend_->DeviceOpen() && backend_->FlipVerticalAvailable();
}

void TCamlineControl::LiveStart() {
  RequireDevice();
  // A running stream is left alone and no signal is sent.
  if (LiveVideoRunning()) return;
  backend_->StopStreaming();  // clears away a stream that broke off
  // A size mismatch resizes the overlay and clears the kept frames before the first new frame.
  if (overlay_.Size() != backend_->FrameSize()) ResetImageSize();
  // The sink runs on the capture thread; the end notice is queued to this object's thread, where
  // StopStreaming may be called.
  backend_->StartStreaming([this](const QImage& frame) { OnFrame(frame); },
                           [this] {
                             QMetaObject::invokeMethod(this, [this] { OnStreamEnded(); },
                                                       Qt::QueuedConnection);
                           });
  emit LiveStateChanged(true);
}

void TCamlineControl::LiveStop() {
  // Stopping when nothing runs is silent: no LiveStateChanged(false).
  const bool wasLive = LiveVideoRunning();
  backend_->StopStreaming();
  if (wasLive) emit LiveStateChanged(false);
}

// Reached through the queued call, on this object's thread.
void TCamlineControl::OnStreamEnded() {
  backend_->StopStreaming();
  emit LiveStateChanged(false);
}

void TCamlineControl::OnFrame(const QImage& frame) {
  // On the capture thread: the frame is kept and scaled for the display here, so the
  // user-interface thread only paints a finished picture.
  double zoom;
  // Zoom and viewport are read under the lock; scaling happens outside it so painting is never
  // held up by a scale.
  QSize viewport;
  {
    std::lock_guard lock(frameMutex_);
    zoom = targetZoom_;
    viewport = viewport_;
  }
  // Kept shared: a backend decodes into pixels again only when nobody else holds them.
  QImage shown = ScaleForDisplay(frame, zoom, viewport);
  {
    std::lock_guard lock(frameMutex_);
    latest_ = frame;
    display_ = std::move(shown);
    displayZoom_ = zoom;
  }
  // One notice at a time: a user-interface thread that falls behind skips frames instead of
  // piling them up.
  if (!frameNoticePending_.exchange(true)) {
    // Fires only when no notice is pending.
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Cleared before emitting, so a frame arriving while slots run queues a fresh notice.
          frameNoticePending_ = false;
          emit FrameReady();
        },
        Qt::QueuedConnection);
  }
}

void TCamlineControl::MemorySnapImage() {
  // Needs live video and at least one frame since the last size reset.
  if (!LiveVideoRunning()) throw ECameraError(QStringLiteral("Live video is not running"));
  const QImage latest = LatestFrame();
  if (latest.isNull()) throw ECameraError(QStringLiteral("No video frame has arrived yet"));
  // The overlay as it is now: callers redraw it just before they snap.
  snapped_ = latest.copy();
  // Composited onto the deep copy only when the overlay is enabled; `latest_` stays without
  // overlay.
  if (overlay_.Enable()) overlay_.CompositeOnto(snapped_);
}

HGLOBAL TCamlineControl::MemoryGetDib() const {
  if (snapped_.isNull()) throw ECameraError(QStringLiteral("No image has been snapped"));
  // A null block means the allocation failed.
  HGLOBAL block = PackedDibBlock(snapped_);
  if (!block) throw ECameraError(QStringLiteral("Not enough memory for the image"));
  return block;
}

void TCamlineControl::MemorySaveImage(const QString& fileName) const {
  if (snapped_.isNull()) throw ECameraError(QStringLiteral("No image has been snapped"));
  // Written beside the target and renamed at the end: a failed write leaves the old file.
  const QString error = WriteWholeFile(fileName, BitmapFile(snapped_));
  // An empty error string means the file was written.
  if (!error.isEmpty()) throw ECameraError(error);
}

void TCamlineControl::ResetImageSize() {
  // Frames of the old size are dropped so no stale picture is painted at a wrong size;
  // DisplayChanged tells the view.
  overlay_.Resize(backend_->FrameSize());
  {
    std::lock_guard lock(frameMutex_);
    latest_ = QImage();
    display_ = QImage();
  }
  emit DisplayChanged();
}
