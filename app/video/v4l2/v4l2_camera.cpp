/*
 * Implements the camera backend over V4L2 through an injected v4l2::System, which lists the device
 * nodes and opens them. DeviceNames scans the nodes and caches name-to-path pairs. OpenDevice
 * turns a name back into a path, lists the formats the decoder supports and selects the first of
 * them. Frame rates and image properties are then read and set through ioctls on the open device.
 * StartStreaming maps driver buffers and starts a capture thread that waits on the device and on
 * an eventfd, then decodes each filled buffer and hands it to the sink. StopStreaming wakes and
 * joins that thread before it unmaps the buffers; stop_, broken_ and the flip flags are atomics
 * because both threads use them.
 */
#include "app/video/v4l2/v4l2_camera.h"

#include <linux/videodev2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>

#include "app/video/camera_error.h"
#include "app/video/v4l2/v4l2_controls.h"

namespace {

// Buffers requested for streaming. The driver may grant another count, and StartStreaming accepts
// any count from 2 up.
constexpr unsigned kBufferCount = 4;

// Sizes offered for devices that describe a continuous or stepwise range of frame sizes.
constexpr std::uint32_t kStandardSizes[][2] = {{320, 240},   {640, 480},   {800, 600},
                                               {1024, 768},  {1280, 720},  {1280, 960},
                                               {1280, 1024}, {1600, 1200}, {1920, 1080}};
// Rates offered when the device gives a stepwise or continuous interval range; only those inside
// the range are kept.
constexpr float kStandardRates[] = {5.0f, 7.5f, 10.0f, 15.0f, 20.0f, 25.0f, 30.0f, 60.0f};

// Known pixel codes get their common names. Any other code is spelled from its four bytes, and
// trailing padding spaces are trimmed.
QString FourccName(std::uint32_t fourcc) {
  switch (fourcc) {
    case V4L2_PIX_FMT_YUYV: return QStringLiteral("YUY2");
    case V4L2_PIX_FMT_UYVY: return QStringLiteral("UYVY");
    case V4L2_PIX_FMT_GREY: return QStringLiteral("Y800");
    case V4L2_PIX_FMT_RGB24: return QStringLiteral("RGB24");
    case V4L2_PIX_FMT_BGR24: return QStringLiteral("BGR24");
    case V4L2_PIX_FMT_MJPEG: return QStringLiteral("MJPG");
    case V4L2_PIX_FMT_JPEG: return QStringLiteral("JPEG");
    default: {
      // The lowest byte is the first letter, the order in which V4L2 packs a fourcc; the fifth
      // char ends the string.
      char text[5] = {static_cast<char>(fourcc & 0xFF), static_cast<char>((fourcc >> 8) & 0xFF),
                      static_cast<char>((fourcc >> 16) & 0xFF),
                      static_cast<char>((fourcc >> 24) & 0xFF), 0};
      return QString::fromLatin1(text).trimmed();
    }
  }
}

QString CardName(const v4l2_capability& cap) {
  // card is a fixed array that need not end in a zero, so strnlen bounds the read to its size.
  const auto* card = reinterpret_cast<const char*>(cap.card);
  return QString::fromUtf8(card, static_cast<qsizetype>(strnlen(card, sizeof cap.card))).trimmed();
}

bool IsCaptureDevice(const v4l2_capability& cap) {
  // When V4L2_CAP_DEVICE_CAPS is set, device_caps describes this node alone, while capabilities
  // covers the whole device. Streaming is required as well as capture because frames arrive only
  // through mapped buffers.
  const std::uint32_t caps =
      (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
  return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

TV4l2Camera::TV4l2Camera(std::unique_ptr<v4l2::System> system) : system_(std::move(system)) {}

TV4l2Camera::~TV4l2Camera() { CloseDevice(); }

void TV4l2Camera::RequireOpen() const {
  if (!device_) throw ECameraError(QStringLiteral("No video device is open"));
}

// error is the errno value returned by Ioctl; zero passes. The message names the device, the call
// and the system text.
void TV4l2Camera::Check(int error, const char* what) const {
  if (error)
    throw ECameraError(QStringLiteral("%1: %2 failed: %3")
                           .arg(deviceName_, QString::fromLatin1(what), ErrorText(error)));
}

// Nodes that fail to open, fail VIDIOC_QUERYCAP or are not streaming capture devices are skipped
// without error.
std::vector<TV4l2Camera::Node> TV4l2Camera::ScanNodes() {
  std::vector<Node> nodes;
  std::map<QString, int> seen;
  for (const std::string& path : system_->DeviceNodes()) {
    // The open device answers through its own descriptor; a second open may be refused.
    std::unique_ptr<v4l2::Device> opened;
    v4l2::Device* device = device_.get();
    if (!device_ || path != devicePath_) {
      int error = 0;
      opened = system_->Open(path, error);
      device = opened.get();
    }
    if (!device) continue;
    v4l2_capability cap{};
    if (device->Ioctl(VIDIOC_QUERYCAP, &cap) != 0 || !IsCaptureDevice(cap)) continue;
    nodes.push_back({path, CardName(cap)});
  }
  // Identical cameras get a running number, so that every name selects one device.
  for (Node& node : nodes) {
    QString base = node.name.isEmpty() ? QStringLiteral("Video device") : node.name;
    const int count = ++seen[base];
    node.name = count == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(count);
  }
  return nodes;
}

QStringList TV4l2Camera::DeviceNames() {
  // The cache lets OpenDevice map a name back to its node path.
  nodes_ = ScanNodes();
  QStringList names;
  for (const Node& n : nodes_) names << n.name;
  return names;
}

void TV4l2Camera::OpenDevice(const QString& name) {
  auto find = [&]() -> const Node* {
    for (const Node& n : nodes_)
      if (n.name == name) return &n;
    return nullptr;
  };
  // A name found in the cache is used without a rescan; only an unknown name triggers a fresh
  // scan.
  if (!find()) nodes_ = ScanNodes();
  const Node* node = find();
  if (!node) throw ECameraError(QStringLiteral("Video device \"%1\" not found").arg(name));
  const std::string path = node->path;

  // Any stream and the previous device are released before the new open, so a failed open leaves
  // no device open.
  CloseDevice();
  int error = 0;
  auto device = system_->Open(path, error);
  if (!device)
    throw ECameraError(QStringLiteral("Cannot open %1: %2").arg(name, ErrorText(error)));
  device_ = std::move(device);
  devicePath_ = path;
  deviceName_ = name;
  // If listing or selecting fails, the device is dropped again so that DeviceOpen reports false;
  // the other fields still hold the zeros CloseDevice left.
  try {
    ListFormats();
    if (formats_.empty())
      throw ECameraError(
          QStringLiteral("%1 offers no video format that this program can show").arg(name));
    // The first format the driver enumerates, at its first listed size, becomes the default.
    SelectVideoFormat(formats_.front().name);
  } catch (...) {
    device_.reset();
    devicePath_.clear();
    deviceName_.clear();
    formats_.clear();
    throw;
  }
}

void TV4l2Camera::CloseDevice() {
  // The stream stops first because the capture thread uses device_ and the mapped buffers. Closing
  // with nothing open changes nothing, which lets the destructor call it.
  StopStreaming();
  device_.reset();
  devicePath_.clear();
  deviceName_.clear();
  formats_.clear();
  format_ = 0;
  width_ = height_ = bytesPerLine_ = 0;
  flipH_ = flipV_ = false;
  softFlipH_ = softFlipV_ = false;
}

// Each supported pixel format yields one entry per frame size, named like "YUY2 (640x480)".
// Enumeration ends at the first index the driver rejects, and formats without a PixelLayout are
// skipped.
void TV4l2Camera::ListFormats() {
  formats_.clear();
  for (std::uint32_t i = 0;; ++i) {
    v4l2_fmtdesc desc{};
    desc.index = i;
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (device_->Ioctl(VIDIOC_ENUM_FMT, &desc) != 0) break;
    PixelLayout layout;
    if (!PixelLayoutOf(desc.pixelformat, layout)) continue;

    std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
    // Discrete sizes come one per index. A stepwise or continuous entry describes the whole range,
    // so it is filtered against the standard sizes and ends the enumeration.
    for (std::uint32_t j = 0;; ++j) {
      v4l2_frmsizeenum size{};
      size.index = j;
      size.pixel_format = desc.pixelformat;
      if (device_->Ioctl(VIDIOC_ENUM_FRAMESIZES, &size) != 0) break;
      if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
        sizes.emplace_back(size.discrete.width, size.discrete.height);
        continue;
      }
      const auto& sw = size.stepwise;
      for (const auto& s : kStandardSizes) {
        const bool inRange = s[0] >= sw.min_width && s[0] <= sw.max_width &&
                             s[1] >= sw.min_height && s[1] <= sw.max_height;
        // A step of 0 accepts any size. Example: min_width 16, step 8: (640 - 16) % 8 == 0, so 640
        // is on the step. When a size is below the minimum the unsigned subtraction wraps, but
        // inRange is then false anyway.
        const bool onStep = (sw.step_width == 0 || (s[0] - sw.min_width) % sw.step_width == 0) &&
                            (sw.step_height == 0 || (s[1] - sw.min_height) % sw.step_height == 0);
        if (inRange && onStep) sizes.emplace_back(s[0], s[1]);
      }
      break;
    }
    if (sizes.empty()) {
      // No size list: offer the size the driver currently has.
      v4l2_format current{};
      current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      // If VIDIOC_G_FMT fails as well, this pixel format gets no entry.
      if (device_->Ioctl(VIDIOC_G_FMT, &current) == 0)
        sizes.emplace_back(current.fmt.pix.width, current.fmt.pix.height);
    }
    for (const auto& [w, h] : sizes) {
      Format f{QStringLiteral("%1 (%2x%3)").arg(FourccName(desc.pixelformat)).arg(w).arg(h),
               desc.pixelformat, w, h};
      // Entries with the same name, meaning the same code and size, are kept once, and zero sizes
      // are dropped.
      const bool duplicate = std::any_of(formats_.begin(), formats_.end(),
                                         [&](const Format& o) { return o.name == f.name; });
      if (!duplicate && w > 0 && h > 0) formats_.push_back(f);
    }
  }
}

QStringList TV4l2Camera::VideoFormatNames() {
  RequireOpen();
  QStringList names;
  for (const Format& f : formats_) names << f.name;
  return names;
}

void TV4l2Camera::SelectVideoFormat(const QString& name) {
  RequireOpen();
  // An unknown name is reported before the streaming check.
  const auto it =
      std::find_if(formats_.begin(), formats_.end(), [&](const Format& f) { return f.name == name; });
  if (it == formats_.end())
    throw ECameraError(QStringLiteral("Video format \"%1\" not found").arg(name));
  if (streaming_)
    throw ECameraError(QStringLiteral("The video format cannot change while live video runs"));

  v4l2_format fmt{};
  fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  fmt.fmt.pix.width = it->width;
  fmt.fmt.pix.height = it->height;
  fmt.fmt.pix.pixelformat = it->fourcc;
  // Asks for progressive frames.
  fmt.fmt.pix.field = V4L2_FIELD_NONE;
  Check(device_->Ioctl(VIDIOC_S_FMT, &fmt), "VIDIOC_S_FMT");
  PixelLayout layout;
  // The driver may adjust the request. A different pixel format, or one the decoder cannot read,
  // is refused, but a different size is accepted. The list entry then names the request while
  // FrameSize reports what the driver set.
  if (fmt.fmt.pix.pixelformat != it->fourcc || !PixelLayoutOf(fmt.fmt.pix.pixelformat, layout) ||
      fmt.fmt.pix.width == 0 || fmt.fmt.pix.height == 0)
    throw ECameraError(QStringLiteral("%1 refused the video format %2").arg(deviceName_, name));
  format_ = static_cast<std::size_t>(it - formats_.begin());
  layout_ = layout;
  // The driver has the last word on the size.
  width_ = fmt.fmt.pix.width;
  height_ = fmt.fmt.pix.height;
  // Kept for the decoder, because lines can be padded beyond width times bytes per pixel.
  bytesPerLine_ = fmt.fmt.pix.bytesperline;
}

QString TV4l2Camera::CurrentVideoFormat() const {
  return device_ && format_ < formats_.size() ? formats_[format_].name : QString();
}

QSize TV4l2Camera::FrameSize() const {
  return device_ ? QSize(static_cast<int>(width_), static_cast<int>(height_)) : QSize();
}

// Returns empty when the device cannot set its frame time. An interval is numerator/denominator
// seconds, so fps = denominator / numerator. The query uses the driver's current size, which may
// differ from the Format entry's.
std::vector<TV4l2Camera::Interval> TV4l2Camera::Intervals() {
  RequireOpen();
  v4l2_streamparm parm{};
  parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (device_->Ioctl(VIDIOC_G_PARM, &parm) != 0 ||
      !(parm.parm.capture.capability & V4L2_CAP_TIMEPERFRAME))
    return {};
  // An open device always has a selected format, because OpenDevice throws when none can be
  // selected.
  const Format& f = formats_[format_];
  std::vector<Interval> intervals;
  for (std::uint32_t i = 0;; ++i) {
    v4l2_frmivalenum ival{};
    ival.index = i;
    ival.pixel_format = f.fourcc;
    ival.width = width_;
    ival.height = height_;
    if (device_->Ioctl(VIDIOC_ENUM_FRAMEINTERVALS, &ival) != 0) break;
    if (ival.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
      if (ival.discrete.numerator && ival.discrete.denominator)
        intervals.push_back({ival.discrete.numerator, ival.discrete.denominator});
      continue;
    }
    const auto& sw = ival.stepwise;
    // The longest interval gives the slowest rate. Example: max 1/5 s gives 5 fps, min 1/30 s
    // gives 30 fps, so the standard rates from 5 to 30 are kept, each as 1000/(fps*1000); 7.5
    // becomes 1000/7500.
    const double slowest = sw.max.numerator ? double(sw.max.denominator) / sw.max.numerator : 0;
    const double fastest = sw.min.numerator ? double(sw.min.denominator) / sw.min.numerator : 0;
    for (float fps : kStandardRates)
      if (fps >= slowest - 1e-6 && fps <= fastest + 1e-6)
        intervals.push_back({1000, static_cast<std::uint32_t>(std::lround(fps * 1000))});
    break;
  }
  // Sorted by rate so that unique sees equal rates side by side. 1/30 and 1000/30000 both mean 30
  // fps, and only the first survives.
  std::sort(intervals.begin(), intervals.end(),
            [](const Interval& a, const Interval& b) { return a.Fps() < b.Fps(); });
  intervals.erase(std::unique(intervals.begin(), intervals.end(),
                              [](const Interval& a, const Interval& b) {
                                return std::fabs(a.Fps() - b.Fps()) < 1e-3f;
                              }),
                  intervals.end());
  return intervals;
}

std::vector<float> TV4l2Camera::FrameRates() {
  std::vector<float> rates;
  for (const Interval& i : Intervals()) rates.push_back(i.Fps());
  return rates;
}

// Reports 0 when the driver gives a zero numerator. Unlike Intervals, a failing VIDIOC_G_PARM
// throws here.
float TV4l2Camera::FrameRate() {
  RequireOpen();
  v4l2_streamparm parm{};
  parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  Check(device_->Ioctl(VIDIOC_G_PARM, &parm), "VIDIOC_G_PARM");
  const auto& t = parm.parm.capture.timeperframe;
  return t.numerator ? static_cast<float>(t.denominator) / t.numerator : 0.0f;
}

void TV4l2Camera::SetFrameRate(float fps) {
  RequireOpen();
  // The negated comparison also rejects NaN.
  if (!(fps > 0.0f) || !std::isfinite(fps))
    throw ECameraError(QStringLiteral("Invalid frame rate %1").arg(fps));
  const auto intervals = Intervals();
  if (intervals.empty())
    throw ECameraError(QStringLiteral("%1 offers no choice of frame rate").arg(deviceName_));
  // The exact interval the device listed, so that 7.5 fps stays 2/15 s.
  Interval chosen{1000, static_cast<std::uint32_t>(std::lround(fps * 1000.0f))};
  // A listed rate within 0.01 fps replaces the rounded request, and the last match wins. A rate
  // not on the list is still sent as 1000/round(fps*1000), and the driver may adjust it.
  for (const Interval& i : intervals)
    if (std::fabs(i.Fps() - fps) < 0.01f) chosen = i;
  v4l2_streamparm parm{};
  parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  parm.parm.capture.timeperframe.numerator = chosen.numerator;
  parm.parm.capture.timeperframe.denominator = chosen.denominator;
  Check(device_->Ioctl(VIDIOC_S_PARM, &parm), "VIDIOC_S_PARM");
}

bool TV4l2Camera::HasControl(std::uint32_t id) {
  // Id 0 marks an unused table slot. A disabled control counts as absent.
  if (!id || !device_) return false;
  v4l2_queryctrl q{};
  q.id = id;
  return device_->Ioctl(VIDIOC_QUERYCTRL, &q) == 0 && !(q.flags & V4L2_CTRL_FLAG_DISABLED);
}

std::uint32_t TV4l2Camera::ValueControl(CameraProperty p) {
  // Ids are tried in table order, so for exposure the absolute control is used before the plain
  // one.
  for (std::uint32_t id : ControlsFor(p).valueIds)
    if (HasControl(id)) return id;
  return 0;
}

// Callers make sure the device is open and the control exists; a failing ioctl throws.
int TV4l2Camera::GetControl(std::uint32_t id) {
  v4l2_control c{};
  c.id = id;
  Check(device_->Ioctl(VIDIOC_G_CTRL, &c), "VIDIOC_G_CTRL");
  return c.value;
}

void TV4l2Camera::SetControl(std::uint32_t id, int value) {
  v4l2_control c{};
  c.id = id;
  c.value = value;
  Check(device_->Ioctl(VIDIOC_S_CTRL, &c), "VIDIOC_S_CTRL");
}

CameraPropertyInfo TV4l2Camera::PropertyInfo(CameraProperty p) {
  RequireOpen();
  CameraPropertyInfo info;
  if (const std::uint32_t id = ValueControl(p)) {
    v4l2_queryctrl q{};
    q.id = id;
    // The result goes unchecked because ValueControl has just queried the same id successfully.
    // Only the range is reported; step and default are not.
    device_->Ioctl(VIDIOC_QUERYCTRL, &q);
    info.available = true;
    info.minimum = q.minimum;
    info.maximum = q.maximum;
  }
  info.autoAvailable = HasControl(ControlsFor(p).autoId);
  return info;
}

int TV4l2Camera::PropertyValue(CameraProperty p) {
  RequireOpen();
  const std::uint32_t id = ValueControl(p);
  if (!id)
    throw ECameraError(QStringLiteral("%1 has no %2 control")
                           .arg(deviceName_, QString::fromLatin1(CameraPropertyName(p))));
  return GetControl(id);
}

void TV4l2Camera::SetPropertyValue(CameraProperty p, int value) {
  // PropertyInfo also performs the open-device check.
  const CameraPropertyInfo info = PropertyInfo(p);
  const QString name = QString::fromLatin1(CameraPropertyName(p));
  if (!info.available)
    throw ECameraError(QStringLiteral("%1 has no %2 control").arg(deviceName_, name));
  // Both ends of the range are allowed.
  if (value < info.minimum || value > info.maximum)
    throw ECameraError(QStringLiteral("%1 %2 is outside %3 to %4")
                           .arg(name).arg(value).arg(info.minimum).arg(info.maximum));
  SetControl(ValueControl(p), value);
}

bool TV4l2Camera::PropertyAuto(CameraProperty p) {
  RequireOpen();
  const V4l2PropertyControls& c = ControlsFor(p);
  if (!HasControl(c.autoId)) return false;
  const int value = GetControl(c.autoId);
  // For the exposure menu, every mode except manual counts as automatic; boolean controls count
  // any nonzero value.
  return c.autoKind == AutoKind::ExposureMenu ? value != V4L2_EXPOSURE_MANUAL : value != 0;
}

void TV4l2Camera::SetPropertyAuto(CameraProperty p, bool on) {
  RequireOpen();
  const V4l2PropertyControls& c = ControlsFor(p);
  if (!HasControl(c.autoId))
    throw ECameraError(QStringLiteral("%1 has no automatic %2")
                           .arg(deviceName_, QString::fromLatin1(CameraPropertyName(p))));
  if (c.autoKind != AutoKind::ExposureMenu) {
    SetControl(c.autoId, on ? 1 : 0);
    return;
  }
  if (!on) {
    SetControl(c.autoId, V4L2_EXPOSURE_MANUAL);
    return;
  }
  // Webcams usually offer only aperture priority as their automatic mode.
  for (int mode : {V4L2_EXPOSURE_APERTURE_PRIORITY, V4L2_EXPOSURE_AUTO,
                   V4L2_EXPOSURE_SHUTTER_PRIORITY}) {
    v4l2_querymenu m{};
    m.id = c.autoId;
    m.index = static_cast<std::uint32_t>(mode);
    if (device_->Ioctl(VIDIOC_QUERYMENU, &m) == 0) {
      SetControl(c.autoId, mode);
      return;
    }
  }
  throw ECameraError(QStringLiteral("%1 offers no automatic exposure mode").arg(deviceName_));
}

// The device control is checked on each call. Without it, the software flag makes the capture
// thread mirror frames. The flags are atomic because the capture thread reads them while another
// thread sets them.
bool TV4l2Camera::SetFlip(std::uint32_t id, bool on, std::atomic<bool>& software) {
  RequireOpen();
  software = !HasControl(id);
  if (!software) SetControl(id, on ? 1 : 0);
  return on;
}

void TV4l2Camera::SetFlipHorizontal(bool on) { flipH_ = SetFlip(V4L2_CID_HFLIP, on, softFlipH_); }

void TV4l2Camera::SetFlipVertical(bool on) { flipV_ = SetFlip(V4L2_CID_VFLIP, on, softFlipV_); }

void TV4l2Camera::StartStreaming(FrameSink sink, StreamEnded ended) {
  RequireOpen();
  if (streaming_) throw ECameraError(QStringLiteral("%1 is already streaming").arg(deviceName_));
  v4l2_requestbuffers req{};
  req.count = kBufferCount;
  req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  req.memory = V4L2_MEMORY_MMAP;
  // The driver writes back the count it granted, which may differ from the request.
  Check(device_->Ioctl(VIDIOC_REQBUFS, &req), "VIDIOC_REQBUFS");
  try {
    if (req.count < 2)
      throw ECameraError(QStringLiteral("%1 has too little buffer memory").arg(deviceName_));
    // Each buffer is queried, mapped into this process and queued. Queuing before VIDIOC_STREAMON
    // gives the driver somewhere to put frames.
    for (std::uint32_t i = 0; i < req.count; ++i) {
      v4l2_buffer buf{};
      buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buf.memory = V4L2_MEMORY_MMAP;
      buf.index = i;
      Check(device_->Ioctl(VIDIOC_QUERYBUF, &buf), "VIDIOC_QUERYBUF");
      void* start = device_->Map(buf.length, static_cast<off_t>(buf.m.offset));
      if (!start) throw ECameraError(QStringLiteral("%1: buffer mapping failed").arg(deviceName_));
      buffers_.push_back({start, buf.length});
      Check(device_->Ioctl(VIDIOC_QBUF, &buf), "VIDIOC_QBUF");
    }
    // Non-blocking, so the wake-up write in StopStreaming cannot block.
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) Check(errno, "eventfd");
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    Check(device_->Ioctl(VIDIOC_STREAMON, &type), "VIDIOC_STREAMON");
  } catch (...) {
    if (wakeFd_ >= 0) ::close(wakeFd_);
    wakeFd_ = -1;
    ReleaseBuffers();
    throw;
  }
  // State is set only after success, and the thread starts last, so it sees the sink, the callback
  // and every buffer.
  streaming_ = true;
  broken_ = false;
  stop_ = false;
  sink_ = std::move(sink);
  ended_ = std::move(ended);
  thread_ = std::thread([this] { CaptureLoop(); });
}

void TV4l2Camera::CaptureLoop() {
  // poll waits without a timeout. The eventfd only makes poll return; its counter is never read,
  // and the loop ends through stop_.
  while (!stop_) {
    pollfd fds[2] = {{device_->PollDescriptor(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (stop_) return;
    // On a failure, broken_ makes Streaming() report false while streaming_ stays true until
    // StopStreaming runs. ended_ runs on this thread, and StopStreaming joins this thread, so
    // StopStreaming must be called from another one.
    if (ready < 0 || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) || !ReadFrames()) {
      // The device went away or broke: live video ends instead of spinning on errors.
      broken_ = true;
      if (ended_) ended_();
      return;
    }
  }
}

// Drains every filled buffer per wake-up. EAGAIN from VIDIOC_DQBUF ends the batch as a success,
// and an index outside the mapped buffers counts as a failure.
bool TV4l2Camera::ReadFrames() {
  while (!stop_) {
    v4l2_buffer buf{};
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    const int error = device_->Ioctl(VIDIOC_DQBUF, &buf);
    if (error == EAGAIN) return true;
    if (error || buf.index >= buffers_.size()) return false;
    const Buffer& b = buffers_[buf.index];
    // bytesused is clamped to the mapped length so the decoder never reads past the mapping. A
    // buffer flagged as failed is not decoded.
    const bool ok = !(buf.flags & V4L2_BUF_FLAG_ERROR) &&
                    DecodeFrame(layout_, static_cast<const std::uint8_t*>(b.start),
                                std::min<std::size_t>(buf.bytesused, b.length),
                                static_cast<int>(width_), static_cast<int>(height_),
                                static_cast<int>(bytesPerLine_), decoded_);
    // The buffer goes back to the driver before the sink runs, since decoded_ holds its own copy,
    // so the driver can refill it meanwhile.
    if (device_->Ioctl(VIDIOC_QBUF, &buf) != 0) return false;
    if (!ok) continue;  // a damaged frame is dropped; the next one follows
    // Mirroring applies only when the device lacks the flip control and the flip is on.
    if (softFlipH_ && flipH_) decoded_.mirror(true, false);
    if (softFlipV_ && flipV_) decoded_.mirror(false, true);
    if (sink_) sink_(decoded_);
  }
  return true;
}

void TV4l2Camera::StopStreaming() {
  // Returns early when nothing is streaming and no buffers are mapped.
  if (!streaming_ && buffers_.empty()) return;
  if (thread_.joinable()) {
    // stop_ is set before the write so the woken thread sees it and returns. The join comes before
    // VIDIOC_STREAMOFF and the unmapping, so the thread no longer touches device_ or the buffers.
    stop_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
    thread_.join();
  }
  if (wakeFd_ >= 0) ::close(wakeFd_);
  wakeFd_ = -1;
  if (streaming_ && device_) {
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    device_->Ioctl(VIDIOC_STREAMOFF, &type);
  }
  streaming_ = false;
  broken_ = false;
  sink_ = nullptr;
  ended_ = nullptr;
  decoded_ = QImage();
  ReleaseBuffers();
}

void TV4l2Camera::ReleaseBuffers() {
  // Without a device no buffers can be unmapped or freed.
  if (!device_) return;
  for (const Buffer& b : buffers_) device_->Unmap(b.start, b.length);
  buffers_.clear();
  v4l2_requestbuffers req{};
  req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  req.memory = V4L2_MEMORY_MMAP;
  device_->Ioctl(VIDIOC_REQBUFS, &req);  // count 0 frees the driver's buffers
}
