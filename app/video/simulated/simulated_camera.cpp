/*
 * Simulates a camera backend with one device, a fixed table of formats and frame rates, and eight
 * adjustable image properties. Everything the frame thread reads is written under `mutex_`: open
 * state, format, rate, `Look`, source, sink and stop flag. `StartStreaming` starts a thread in
 * `RunFrames`, which calls `DeliverFrame` at the frame rate until `StopStreaming` sets `stop_` and
 * joins it. `DeliverFrame` copies the settings under the lock and renders the plugged-in source or
 * the test picture as RGB888. It then applies the properties and flips, converts to RGB32 and
 * hands the frame to the sink. Most calls need an open device, and `RequireOpen` throws otherwise.
 */
#include "app/video/simulated/simulated_camera.h"

#include <libyuv/convert_argb.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/video/camera_error.h"

namespace {

// One selectable format. `grey` formats are turned to grey before delivery.
struct SimFormat {
  const char* name;
  int width;
  int height;
  bool grey;
};
// `format_` indexes this table, and `OpenDevice` resets it to 0, the 640x480 RGB24 entry.
constexpr SimFormat kFormats[] = {{"RGB24 (640x480)", 640, 480, false},
                                  {"RGB24 (800x600)", 800, 600, false},
                                  {"RGB24 (1024x768)", 1024, 768, false},
                                  {"Y800 (640x480)", 640, 480, true},
                                  {"RGB24 (1280x720)", 1280, 720, false},
                                  {"RGB24 (1920x1080)", 1920, 1080, false}};
// `SetFrameRate` accepts only these values.
constexpr float kRates[] = {7.5f, 15.0f, 25.0f, 30.0f};

// A property's range, its starting value and whether it has an automatic mode. The starting value
// is also what `ApplyProperties` uses while the automatic mode is on.
struct SimProperty {
  int minimum;
  int maximum;
  int initial;
  bool autoAvailable;
};
// In the order of CameraProperty.
constexpr SimProperty kProperties[] = {
    {0, 255, 128, true},        // Brightness
    {0, 255, 128, false},       // Contrast
    {-180, 180, 0, true},       // Hue
    {0, 255, 128, false},       // Saturation
    {0, 7, 2, false},           // Sharpness
    {50, 300, 100, false},      // Gamma (percent)
    {2800, 6500, 4600, true},   // WhiteBalance (kelvin)
    {1, 1000, 100, true},       // Exposure
};

// Every per-property array is indexed by the enum value, so `kProperties` must keep the enum's
// order.
std::size_t Index(CameraProperty p) { return static_cast<std::size_t>(p); }

}  // namespace

// Starts with every property available, set to its starting value, with automatic modes off.
TSimulatedCamera::TSimulatedCamera() {
  for (CameraProperty p : kAllCameraProperties) {
    const SimProperty& s = kProperties[Index(p)];
    look_.values[Index(p)] = s.initial;
    infos_[Index(p)] = {true, s.autoAvailable, s.minimum, s.maximum};
  }
  look_.autos.fill(false);
}

// The frame thread uses this object, so it is joined before any member is destroyed.
TSimulatedCamera::~TSimulatedCamera() { StopStreaming(); }

void TSimulatedCamera::SetFrameSource(SimulatedFrameSource source) {
  std::lock_guard lock(mutex_);
  source_ = std::move(source);
}

void TSimulatedCamera::RequireOpen() const {
  if (!open_) throw ECameraError(QStringLiteral("No video device is open"));
}

QStringList TSimulatedCamera::DeviceNames() { return {QString::fromLatin1(kDeviceName)}; }

void TSimulatedCamera::OpenDevice(const QString& name) {
  if (name != QString::fromLatin1(kDeviceName))
    throw ECameraError(QStringLiteral("Video device \"%1\" not found").arg(name));
  // Called before taking the lock. `CloseDevice` locks `mutex_` itself and joins a thread that
  // needs `mutex_`, so calling it while holding the lock would deadlock.
  CloseDevice();
  std::lock_guard lock(mutex_);
  open_ = true;
  format_ = 0;
}

void TSimulatedCamera::CloseDevice() {
  StopStreaming();
  std::lock_guard lock(mutex_);
  open_ = false;
}

QString TSimulatedCamera::CurrentDevice() const {
  return open_ ? QString::fromLatin1(kDeviceName) : QString();
}

QStringList TSimulatedCamera::VideoFormatNames() {
  RequireOpen();
  QStringList names;
  for (const SimFormat& f : kFormats) names << QString::fromLatin1(f.name);
  return names;
}

void TSimulatedCamera::SelectVideoFormat(const QString& name) {
  RequireOpen();
  // The frame size stays fixed while frames are running.
  if (Streaming())
    throw ECameraError(QStringLiteral("The video format cannot change while live video runs"));
  for (std::size_t i = 0; i < std::size(kFormats); ++i)
    if (name == QString::fromLatin1(kFormats[i].name)) {
      std::lock_guard lock(mutex_);
      format_ = i;
      return;
    }
  throw ECameraError(QStringLiteral("Video format \"%1\" not found").arg(name));
}

QString TSimulatedCamera::CurrentVideoFormat() const {
  return open_ ? QString::fromLatin1(kFormats[format_].name) : QString();
}

QSize TSimulatedCamera::FrameSize() const {
  return open_ ? QSize(kFormats[format_].width, kFormats[format_].height) : QSize();
}

std::vector<float> TSimulatedCamera::FrameRates() {
  RequireOpen();
  return {std::begin(kRates), std::end(kRates)};
}

float TSimulatedCamera::FrameRate() {
  RequireOpen();
  std::lock_guard lock(mutex_);
  return fps_;
}

void TSimulatedCamera::SetFrameRate(float fps) {
  RequireOpen();
  const auto it = std::find_if(std::begin(kRates), std::end(kRates),
                               [&](float r) { return std::fabs(r - fps) < 0.01f; });
  // The 0.01 tolerance lets 29.995 select 30, while 29.9 throws.
  if (it == std::end(kRates)) throw ECameraError(QStringLiteral("Invalid frame rate %1").arg(fps));
  std::lock_guard lock(mutex_);
  fps_ = *it;
  // `fps_` is read after each frame, so the new rate sets the interval from the next frame on. The
  // wait already under way keeps its deadline, because its predicate checks only `stop_`.
  wake_.notify_all();
}

void TSimulatedCamera::SetPropertyInfo(CameraProperty p, CameraPropertyInfo info) {
  // `infos_` is written without the lock because only the user interface's thread uses it. The
  // current value is clamped into the new range, and an automatic mode the property no longer has
  // is turned off.
  infos_[Index(p)] = info;
  std::lock_guard lock(mutex_);
  look_.values[Index(p)] = std::clamp(look_.values[Index(p)], info.minimum, info.maximum);
  if (!info.autoAvailable) look_.autos[Index(p)] = false;
}

CameraPropertyInfo TSimulatedCamera::PropertyInfo(CameraProperty p) {
  RequireOpen();
  return infos_[Index(p)];
}

int TSimulatedCamera::PropertyValue(CameraProperty p) {
  RequireOpen();
  std::lock_guard lock(mutex_);
  return look_.values[Index(p)];
}

void TSimulatedCamera::SetPropertyValue(CameraProperty p, int value) {
  RequireOpen();
  const CameraPropertyInfo& s = infos_[Index(p)];
  if (!s.available)
    throw ECameraError(QStringLiteral("The camera has no %1 property")
                           .arg(QString::fromLatin1(CameraPropertyName(p))));
  // The check uses `infos_`, so a range narrowed by `SetPropertyInfo` applies here too.
  if (value < s.minimum || value > s.maximum)
    throw ECameraError(QStringLiteral("%1 %2 is outside %3 to %4")
                           .arg(QString::fromLatin1(CameraPropertyName(p)))
                           .arg(value).arg(s.minimum).arg(s.maximum));
  std::lock_guard lock(mutex_);
  look_.values[Index(p)] = value;
}

bool TSimulatedCamera::PropertyAuto(CameraProperty p) {
  RequireOpen();
  std::lock_guard lock(mutex_);
  return look_.autos[Index(p)];
}

void TSimulatedCamera::SetPropertyAuto(CameraProperty p, bool on) {
  RequireOpen();
  if (!infos_[Index(p)].autoAvailable)
    throw ECameraError(QStringLiteral("%1 has no automatic mode")
                           .arg(QString::fromLatin1(CameraPropertyName(p))));
  std::lock_guard lock(mutex_);
  look_.autos[Index(p)] = on;
}

void TSimulatedCamera::SetFlipHorizontal(bool on) {
  RequireOpen();
  std::lock_guard lock(mutex_);
  look_.flipH = on;
}

void TSimulatedCamera::SetFlipVertical(bool on) {
  RequireOpen();
  std::lock_guard lock(mutex_);
  look_.flipV = on;
}

bool TSimulatedCamera::FlipHorizontal() const {
  std::lock_guard lock(mutex_);
  return look_.flipH;
}

bool TSimulatedCamera::FlipVertical() const {
  std::lock_guard lock(mutex_);
  return look_.flipV;
}

void TSimulatedCamera::StartStreaming(FrameSink sink, StreamEnded) {
  RequireOpen();
  if (streaming_) throw ECameraError(QStringLiteral("The simulated camera is already streaming"));
  {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
    // Clears the stop request of a previous stream, so a restarted stream runs.
    stop_ = false;
  }
  streaming_ = true;
  thread_ = std::thread([this] { RunFrames(); });
}

void TSimulatedCamera::StopStreaming() {
  if (!streaming_) return;
  {
    std::lock_guard lock(mutex_);
    // Setting and notifying under the lock keeps `RunFrames` from missing the request between
    // checking `stop_` and starting to wait.
    stop_ = true;
    wake_.notify_all();
  }
  // The lock is not held while joining, because `RunFrames` needs `mutex_` to see `stop_` and
  // leave.
  thread_.join();
  std::lock_guard lock(mutex_);
  // The sink is cleared only after the join, so no frame reaches it afterwards.
  sink_ = nullptr;
  streaming_ = false;
}

void TSimulatedCamera::RunFrames() {
  using Clock = std::chrono::steady_clock;
  // Deadlines step from the previous deadline rather than from when rendering ended, so the time
  // spent rendering does not slow the rate.
  auto next = Clock::now();
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // The lock is released while rendering, so user-interface calls are not blocked for a whole
    // frame.
    lock.unlock();
    DeliverFrame();
    lock.lock();
    // At 15 fps the next deadline is 66.7 ms after the previous one.
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps_));
    // After a stall the next frame comes at once, without a burst of catching up.
    const auto now = Clock::now();
    if (next < now) next = now;
    wake_.wait_until(lock, next, [this] { return stop_; });
  }
}

void TSimulatedCamera::DeliverFrame() {
  // Serialises frames from `RunFrames` and from direct calls; it also guards `frameCounter_`.
  std::lock_guard render(renderMutex_);
  SimulatedFrameSource source;
  FrameSink sink;
  Look look;
  SimFormat f;
  {
    std::lock_guard lock(mutex_);
    // A closed device or a missing sink means no frame, and that includes a direct call made while
    // not streaming.
    if (!open_ || !sink_) return;
    source = source_;
    sink = sink_;
    look = look_;
    f = kFormats[format_];
  }
  QImage rgb(f.width, f.height, QImage::Format_RGB888);
  // The source writes straight into the RGB888 bits, using the image's own row stride.
  if (source)
    source(f.width, f.height, rgb.bits(), rgb.bytesPerLine());
  else
    RenderTestPicture(rgb);
  ApplyProperties(rgb, look);
  if (look.flipH || look.flipV) rgb.mirror(look.flipH, look.flipV);
  QImage frame(f.width, f.height, QImage::Format_RGB32);
  // Grey formats are reduced to one luma channel and then spread back to equal B, G and R by
  // `J400ToARGB`.
  if (f.grey) {
    rgb = rgb.convertToFormat(QImage::Format_Grayscale8);
    libyuv::J400ToARGB(rgb.constBits(), static_cast<int>(rgb.bytesPerLine()), frame.bits(),
                       static_cast<int>(frame.bytesPerLine()), f.width, f.height);
  } else {
    // Bytes R, G, B are libyuv's "RAW"; its "ARGB" is QImage::Format_RGB32.
    libyuv::RAWToARGB(rgb.constBits(), static_cast<int>(rgb.bytesPerLine()), frame.bits(),
                      static_cast<int>(frame.bytesPerLine()), f.width, f.height);
  }
  // Each frame moves the test picture's bands 2 pixels to the side.
  ++frameCounter_;
  sink(frame);
}

// Wood-like bands that drift sideways, with a millimetre scale along the bottom edge.
void TSimulatedCamera::RenderTestPicture(QImage& frame) const {
  const int w = frame.width();
  const int h = frame.height();
  const double shift = frameCounter_ * 2.0;
  for (int y = 0; y < h; ++y) {
    uchar* row = frame.scanLine(y);
    for (int x = 0; x < w; ++x) {
      // The wave in y bends the bands. Positions whose remainder modulo 90 is over 70 form the
      // darker band, 20 of every 90 pixels.
      const double pos = x + shift + 6.0 * std::sin(y * 0.02);
      const double ring = std::fmod(pos, 90.0);
      const bool late = ring > 70.0;
      const double grain = 8.0 * std::sin(pos * 0.9 + y * 0.05);
      // With no grain, base 205 gives R 225, G 159 and B 106, and base 120 gives R 140, G 93 and B
      // 62.
      const int base = late ? 120 : 205;
      row[3 * x] = static_cast<uchar>(std::clamp(base + grain + 20, 0.0, 255.0));
      row[3 * x + 1] = static_cast<uchar>(std::clamp(base * 0.78 + grain, 0.0, 255.0));
      row[3 * x + 2] = static_cast<uchar>(std::clamp(base * 0.52 + grain, 0.0, 255.0));
    }
  }
  // Ticks every 10 pixels are 20 pixels long at multiples of 100, 14 at other multiples of 50 and
  // 8 elsewhere.
  for (int x = 0; x < w; x += 10) {
    const int len = (x % 100 == 0) ? 20 : (x % 50 == 0) ? 14 : 8;
    for (int y = h - len; y < h; ++y) {
      uchar* p = frame.scanLine(y) + 3 * x;
      p[0] = p[1] = p[2] = 20;
    }
  }
}

// Brightness, contrast, gamma, exposure and white balance as one table per channel, then
// saturation; automatic modes hold the neutral value.
void TSimulatedCamera::ApplyProperties(QImage& frame, const Look& look) {
  auto value = [&](CameraProperty p) {
    // A property in automatic mode counts at its starting value, which is neutral here, so it
    // leaves the picture unchanged.
    return look.autos[Index(p)] ? kProperties[Index(p)].initial : look.values[Index(p)];
  };
  const double brightness = value(CameraProperty::Brightness) - 128;
  const double contrast = value(CameraProperty::Contrast) / 128.0;
  const double gamma = value(CameraProperty::Gamma) / 100.0;
  const double exposure = value(CameraProperty::Exposure) / 100.0;
  // At 2800 K warmth is 1800 / 3700 = 0.486, giving a red gain of 1.146 and a blue gain of 0.854.
  // At 6500 K it is -0.514, which cools the picture.
  const double warmth = (4600 - value(CameraProperty::WhiteBalance)) / 3700.0;  // -0.5 .. 0.5
  // Saturation is read directly rather than through `value`; its table entry has no automatic
  // mode.
  const int saturation = look.values[Index(CameraProperty::Saturation)];
  // With every setting neutral the picture is left as rendered.
  if (brightness == 0 && contrast == 1 && gamma == 1 && exposure == 1 && warmth == 0 &&
      saturation == 128)
    return;
  uchar lut[3][256];
  const double gains[3] = {1.0 + 0.3 * warmth, 1.0, 1.0 - 0.3 * warmth};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) {
      // With gamma, exposure and gain at 1, input 200 gives 200. At contrast 256 (2.0) that
      // becomes (200 - 128) * 2 + 128 = 272, which is clamped to 255.
      double v = std::pow(i / 255.0, 1.0 / gamma) * 255.0 * exposure * gains[c];
      v = (v - 128.0) * contrast + 128.0 + brightness;
      lut[c][i] = static_cast<uchar>(std::clamp(std::lround(v), 0L, 255L));
    }
  // 0 gives grey, 128 leaves colours as they are, and 255 nearly doubles each channel's distance
  // from grey.
  const double s = saturation / 128.0;
  for (int y = 0; y < frame.height(); ++y) {
    uchar* row = frame.scanLine(y);
    for (int x = 0; x < frame.width(); ++x) {
      uchar* p = row + 3 * x;
      const int r = lut[0][p[0]], g = lut[1][p[1]], b = lut[2][p[2]];
      if (saturation == 128) {
        p[0] = static_cast<uchar>(r), p[1] = static_cast<uchar>(g), p[2] = static_cast<uchar>(b);
        continue;
      }
      // BT.601 luma weights. Each channel is pushed away from this grey, or pulled towards it, by
      // the factor `s`.
      const double grey = 0.299 * r + 0.587 * g + 0.114 * b;
      p[0] = static_cast<uchar>(std::clamp(std::lround(grey + (r - grey) * s), 0L, 255L));
      p[1] = static_cast<uchar>(std::clamp(std::lround(grey + (g - grey) * s), 0L, 255L));
      p[2] = static_cast<uchar>(std::clamp(std::lround(grey + (b - grey) * s), 0L, 255L));
    }
  }
}
