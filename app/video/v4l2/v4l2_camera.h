#pragma once
// The camera backend for V4L2 video capture devices: devices by their card names, formats that
// the frame decoder can show, discrete frame sizes and intervals, the eight image properties
// over V4L2 controls, flips (by the device where it can, otherwise on the decoded frame) and
// memory-mapped streaming on a capture thread that waits for the device, decodes each buffer and
// hands the frame on.
#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "app/video/camera_backend.h"
#include "app/video/v4l2/frame_decoder.h"
#include "v4l2/device_layer.h"

class TV4l2Camera : public CameraBackend {
 public:
  explicit TV4l2Camera(std::unique_ptr<v4l2::System> system);
  ~TV4l2Camera() override;

  QStringList DeviceNames() override;
  void OpenDevice(const QString& name) override;
  void CloseDevice() override;
  bool DeviceOpen() const override { return device_ != nullptr; }
  QString CurrentDevice() const override { return deviceName_; }

  QStringList VideoFormatNames() override;
  void SelectVideoFormat(const QString& name) override;
  QString CurrentVideoFormat() const override;
  QSize FrameSize() const override;

  std::vector<float> FrameRates() override;
  float FrameRate() override;
  void SetFrameRate(float fps) override;

  CameraPropertyInfo PropertyInfo(CameraProperty p) override;
  int PropertyValue(CameraProperty p) override;
  void SetPropertyValue(CameraProperty p, int value) override;
  bool PropertyAuto(CameraProperty p) override;
  void SetPropertyAuto(CameraProperty p, bool on) override;

  bool FlipHorizontalAvailable() override { return device_ != nullptr; }
  bool FlipVerticalAvailable() override { return device_ != nullptr; }
  void SetFlipHorizontal(bool on) override;
  void SetFlipVertical(bool on) override;
  bool FlipHorizontal() const override { return flipH_; }
  bool FlipVertical() const override { return flipV_; }

  void StartStreaming(FrameSink sink, StreamEnded ended = {}) override;
  void StopStreaming() override;
  bool Streaming() const override { return streaming_ && !broken_; }

  // Reads, decodes and delivers every filled buffer; false when the device broke off the
  // stream. The capture thread calls it whenever the device signals.
  bool ReadFrames();

 private:
  struct Node {
    std::string path;
    QString name;
  };
  struct Format {
    QString name;
    std::uint32_t fourcc = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
  };
  struct Interval {
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 0;
    float Fps() const { return numerator ? static_cast<float>(denominator) / numerator : 0.0f; }
  };
  struct Buffer {
    void* start = nullptr;
    std::size_t length = 0;
  };

  std::vector<Node> ScanNodes();
  void RequireOpen() const;
  void Check(int error, const char* what) const;
  void ListFormats();
  std::vector<Interval> Intervals();
  // The control id behind a property that the device has, or 0.
  std::uint32_t ValueControl(CameraProperty p);
  bool HasControl(std::uint32_t id);
  int GetControl(std::uint32_t id);
  void SetControl(std::uint32_t id, int value);
  bool SetFlip(std::uint32_t id, bool on, std::atomic<bool>& software);
  void ReleaseBuffers();
  void CaptureLoop();

  std::unique_ptr<v4l2::System> system_;
  std::vector<Node> nodes_;
  std::unique_ptr<v4l2::Device> device_;
  std::string devicePath_;
  QString deviceName_;
  std::vector<Format> formats_;
  std::size_t format_ = 0;
  PixelLayout layout_ = PixelLayout::YUYV;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t bytesPerLine_ = 0;
  std::atomic<bool> flipH_ = false;
  std::atomic<bool> flipV_ = false;
  // The device has no flip control: the capture thread mirrors the decoded frame.
  std::atomic<bool> softFlipH_ = false;
  std::atomic<bool> softFlipV_ = false;
  bool streaming_ = false;
  std::atomic<bool> broken_ = false;
  std::atomic<bool> stop_ = false;
  std::vector<Buffer> buffers_;
  FrameSink sink_;
  StreamEnded ended_;
  QImage decoded_;  // reused between frames once the sink has let go of it
  int wakeFd_ = -1;  // eventfd that ends the capture thread's wait
  std::thread thread_;
};
