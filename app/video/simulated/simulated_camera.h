#pragma once
// The camera of the simulated measuring table: one device with a few formats, frame rates and
// all eight image properties. Until a frame source is plugged in it shows a moving test picture;
// the simulated table plugs in a renderer of the wood sample under the stage. Like a real
// camera it renders on a thread of its own at the frame rate.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "app/video/camera_backend.h"

// Renders one frame: width x height pixels of 24-bit RGB, each row `stride` bytes from the last.
// Called on the camera's thread at the frame rate: it must be safe to call from there.
using SimulatedFrameSource =
    std::function<void(int width, int height, std::uint8_t* rgb, std::ptrdiff_t stride)>;

class TSimulatedCamera : public CameraBackend {
 public:
  static constexpr const char* kDeviceName = "XYLOMET Simulated Camera";

  TSimulatedCamera();
  ~TSimulatedCamera() override;

  // The simulated camera model offers all eight properties; a test or a demonstration can make
  // it a plainer camera: a property withheld entirely, or one without its automatic mode.
  void SetPropertyInfo(CameraProperty p, CameraPropertyInfo info);

  // An empty source brings back the test picture.
  void SetFrameSource(SimulatedFrameSource source);
  // Renders and delivers one frame at once on the calling thread (the camera's thread does the
  // same at the frame rate).
  void DeliverFrame();

  QStringList DeviceNames() override;
  void OpenDevice(const QString& name) override;
  void CloseDevice() override;
  bool DeviceOpen() const override { return open_; }
  QString CurrentDevice() const override;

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

  bool FlipHorizontalAvailable() override { return true; }
  bool FlipVerticalAvailable() override { return true; }
  void SetFlipHorizontal(bool on) override;
  void SetFlipVertical(bool on) override;
  bool FlipHorizontal() const override;
  bool FlipVertical() const override;

  void StartStreaming(FrameSink sink, StreamEnded ended = {}) override;
  void StopStreaming() override;
  bool Streaming() const override { return streaming_; }

 private:
  // What one frame is rendered with, copied under the lock so the camera's thread never reads
  // settings while the user interface changes them.
  struct Look {
    std::array<int, 8> values{};
    std::array<bool, 8> autos{};
    bool flipH = false;
    bool flipV = false;
  };
  void RequireOpen() const;
  void RenderTestPicture(QImage& frame) const;
  static void ApplyProperties(QImage& frame, const Look& look);
  void RunFrames();

  bool open_ = false;
  std::size_t format_ = 0;
  mutable std::mutex mutex_;  // guards everything the camera's thread reads
  float fps_ = 15.0f;
  Look look_;
  // What each property offers; the user interface's thread alone reads and changes it.
  std::array<CameraPropertyInfo, 8> infos_{};
  SimulatedFrameSource source_;
  FrameSink sink_;
  std::mutex renderMutex_;  // one frame at a time
  std::uint32_t frameCounter_ = 0;
  bool streaming_ = false;
  bool stop_ = false;
  std::condition_variable wake_;
  std::thread thread_;
};
