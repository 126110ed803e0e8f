#pragma once
// The camera of the simulated measuring table: one device with a few formats, frame rates and
// all eight image properties. Until a frame source is plugged in it shows a moving test picture;
// the simulated table plugs in a renderer of the wood sample under the stage.
#include <QTimer>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "app/video/camera_backend.h"

// Renders one frame: width x height pixels of 24-bit RGB, each row `stride` bytes from the last.
// Called on the user-interface thread at the frame rate.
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
  void SetFrameSource(SimulatedFrameSource source) { source_ = std::move(source); }
  // Renders and delivers one frame at once (also used by the timer).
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
  bool FlipHorizontal() const override { return flipH_; }
  bool FlipVertical() const override { return flipV_; }

  void StartStreaming(FrameSink sink) override;
  void StopStreaming() override;
  bool Streaming() const override { return sink_ != nullptr; }

 private:
  void RequireOpen() const;
  void RenderTestPicture(QImage& frame) const;
  void ApplyProperties(QImage& frame) const;

  bool open_ = false;
  std::size_t format_ = 0;
  float fps_ = 15.0f;
  std::array<int, 8> values_{};
  std::array<bool, 8> autos_{};
  std::array<CameraPropertyInfo, 8> infos_{};
  bool flipH_ = false;
  bool flipV_ = false;
  std::uint32_t frameCounter_ = 0;
  SimulatedFrameSource source_;
  FrameSink sink_;
  QTimer timer_;
};
