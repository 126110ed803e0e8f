// The V4L2 backend against a fake kernel: naming, formats, frame rates, the property mapping,
// flips and the streaming buffer cycle.
#include "app/video/v4l2/v4l2_camera.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "app/video/camera_error.h"
#include "app/video/camline_control.h"
#include "fake_v4l2.h"
#include "qt_test_app.h"

namespace {

FakeNode Webcam() {
  FakeNode n;
  n.formats = {
      {V4L2_PIX_FMT_YUYV, {{4, 2}, {640, 480}}, {{1, 30}, {1, 15}, {2, 15}}},
      {V4L2_PIX_FMT_H264, {{1920, 1080}}, {{1, 30}}},  // nothing we can show
      {V4L2_PIX_FMT_MJPEG, {{1280, 720}}, {{1, 30}}},
  };
  n.controls = {
      {V4L2_CID_BRIGHTNESS, {-64, 64, 0, 0, {}}},
      {V4L2_CID_CONTRAST, {0, 95, 32, 0, {}}},
      {V4L2_CID_HUE, {-2000, 2000, 0, V4L2_CTRL_FLAG_DISABLED, {}}},
      {V4L2_CID_SATURATION, {0, 100, 64, 0, {}}},
      {V4L2_CID_WHITE_BALANCE_TEMPERATURE, {2800, 6500, 4600, 0, {}}},
      {V4L2_CID_AUTO_WHITE_BALANCE, {0, 1, 1, 0, {}}},
      {V4L2_CID_EXPOSURE_ABSOLUTE, {3, 2047, 250, 0, {}}},
      {V4L2_CID_EXPOSURE_AUTO,
       {0, 3, V4L2_EXPOSURE_APERTURE_PRIORITY, 0,
        {V4L2_EXPOSURE_MANUAL, V4L2_EXPOSURE_APERTURE_PRIORITY}}},
      {V4L2_CID_HFLIP, {0, 1, 0, 0, {}}},
  };
  return n;
}

struct V4l2Fixture : ::testing::Test {
  V4l2Fixture() {
    auto sys = std::make_unique<FakeSystem>();
    system = sys.get();
    cam0 = system->Add("/dev/video0", Webcam());
    FakeNode meta = Webcam();
    meta.capture = false;  // the metadata node a UVC camera brings along
    system->Add("/dev/video1", meta);
    cam2 = system->Add("/dev/video2", Webcam());
    camera = std::make_unique<TV4l2Camera>(std::move(sys));
  }
  // YUYV bytes of a frame of the current format where every pixel has the given Y, U, V.
  std::vector<std::uint8_t> Yuyv(int y, int u, int v) const {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < cam0->format.width * cam0->format.height / 2; ++i)
      bytes.insert(bytes.end(), {std::uint8_t(y), std::uint8_t(u), std::uint8_t(y), std::uint8_t(v)});
    return bytes;
  }
  FakeSystem* system = nullptr;
  std::shared_ptr<FakeNodeState> cam0, cam2;
  std::unique_ptr<TV4l2Camera> camera;
};

TEST_F(V4l2Fixture, ListsCaptureDevicesWithUniqueNamesAndShowableFormats) {
  EXPECT_EQ(camera->DeviceNames(), (QStringList{"USB Camera", "USB Camera (2)"}));
  camera->OpenDevice("USB Camera (2)");
  EXPECT_TRUE(camera->DeviceOpen());
  EXPECT_EQ(camera->VideoFormatNames(),
            (QStringList{"YUY2 (4x2)", "YUY2 (640x480)", "MJPG (1280x720)"}));
  // Opening selects the first format on the device itself.
  EXPECT_EQ(cam2->format.pixelformat, V4L2_PIX_FMT_YUYV);
  EXPECT_EQ(camera->FrameSize(), QSize(4, 2));
  camera->SelectVideoFormat("MJPG (1280x720)");
  EXPECT_EQ(cam2->format.pixelformat, V4L2_PIX_FMT_MJPEG);
  EXPECT_EQ(camera->FrameSize(), QSize(1280, 720));
  // Listing again while a device is open keeps the names stable.
  EXPECT_EQ(camera->DeviceNames(), (QStringList{"USB Camera", "USB Camera (2)"}));

  EXPECT_THROW(camera->SelectVideoFormat("H264 (1920x1080)"), ECameraError);
  EXPECT_THROW(camera->OpenDevice("No Such Camera"), ECameraError);
  EXPECT_EQ(camera->CurrentDevice(), "USB Camera (2)");  // a failed open keeps the device
}

TEST_F(V4l2Fixture, FrameRatesComeFromTheIntervalsAndKeepExactFractions) {
  camera->OpenDevice("USB Camera");
  EXPECT_EQ(camera->FrameRates(), (std::vector<float>{7.5f, 15.0f, 30.0f}));
  camera->SetFrameRate(7.5f);
  EXPECT_EQ(cam0->interval.numerator, 2u);
  EXPECT_EQ(cam0->interval.denominator, 15u);
  EXPECT_FLOAT_EQ(camera->FrameRate(), 7.5f);
  EXPECT_THROW(camera->SetFrameRate(0.0f), ECameraError);

  cam0->node.timePerFrame = false;  // a device without frame-rate choice
  EXPECT_TRUE(camera->FrameRates().empty());
}

TEST_F(V4l2Fixture, PropertiesMapOntoTheirControls) {
  camera->OpenDevice("USB Camera");
  struct Case {
    CameraProperty p;
    bool available, autoAvailable;
    int minimum, maximum;
  };
  const Case cases[] = {
      {CameraProperty::Brightness, true, false, -64, 64},
      {CameraProperty::Contrast, true, false, 0, 95},
      {CameraProperty::Hue, false, false, 0, 0},  // disabled by the driver
      {CameraProperty::Saturation, true, false, 0, 100},
      {CameraProperty::Sharpness, false, false, 0, 0},
      {CameraProperty::Gamma, false, false, 0, 0},
      {CameraProperty::WhiteBalance, true, true, 2800, 6500},
      {CameraProperty::Exposure, true, true, 3, 2047},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(CameraPropertyName(c.p)));
    const CameraPropertyInfo info = camera->PropertyInfo(c.p);
    EXPECT_EQ(info.available, c.available);
    EXPECT_EQ(info.autoAvailable, c.autoAvailable);
    if (c.available) {
      EXPECT_EQ(info.minimum, c.minimum);
      EXPECT_EQ(info.maximum, c.maximum);
    } else {
      EXPECT_THROW(camera->PropertyValue(c.p), ECameraError);
    }
  }

  camera->SetPropertyValue(CameraProperty::Brightness, -10);
  EXPECT_EQ(cam0->node.controls[V4L2_CID_BRIGHTNESS].value, -10);
  EXPECT_EQ(camera->PropertyValue(CameraProperty::Brightness), -10);
  EXPECT_THROW(camera->SetPropertyValue(CameraProperty::Brightness, 65), ECameraError);
  EXPECT_EQ(cam0->node.controls[V4L2_CID_BRIGHTNESS].value, -10);

  // Exposure's automatic mode is a menu: manual versus the camera's automatic choice.
  EXPECT_TRUE(camera->PropertyAuto(CameraProperty::Exposure));
  camera->SetPropertyAuto(CameraProperty::Exposure, false);
  EXPECT_EQ(cam0->node.controls[V4L2_CID_EXPOSURE_AUTO].value, V4L2_EXPOSURE_MANUAL);
  EXPECT_FALSE(camera->PropertyAuto(CameraProperty::Exposure));
  camera->SetPropertyAuto(CameraProperty::Exposure, true);
  EXPECT_EQ(cam0->node.controls[V4L2_CID_EXPOSURE_AUTO].value, V4L2_EXPOSURE_APERTURE_PRIORITY);

  camera->SetPropertyAuto(CameraProperty::WhiteBalance, false);
  EXPECT_EQ(cam0->node.controls[V4L2_CID_AUTO_WHITE_BALANCE].value, 0);
  EXPECT_THROW(camera->SetPropertyAuto(CameraProperty::Contrast, true), ECameraError);
}

TEST_F(V4l2Fixture, StreamsThroughTheBufferQueueAndMirrorsWhereTheDeviceCannot) {
  camera->OpenDevice("USB Camera");  // 4x2 YUYV
  camera->SetFlipHorizontal(true);   // the device has HFLIP
  EXPECT_EQ(cam0->node.controls[V4L2_CID_HFLIP].value, 1);
  camera->SetFlipVertical(true);     // no VFLIP: done on the frame

  // Frames arrive on the capture thread.
  std::mutex mutex;
  std::vector<QImage> frames;
  camera->StartStreaming([&](const QImage& f) {
    std::lock_guard lock(mutex);
    frames.push_back(f);
  });
  auto count = [&] {
    std::lock_guard lock(mutex);
    return frames.size();
  };
  EXPECT_TRUE(cam0->streaming);
  EXPECT_EQ(cam0->mapped, 4);
  EXPECT_EQ(std::count(cam0->queued.begin(), cam0->queued.end(), true), 4);

  // Top row white, bottom row black: mirrored vertically it arrives the other way round.
  std::vector<std::uint8_t> bytes = Yuyv(235, 128, 128);
  for (std::size_t i = 8; i < bytes.size(); i += 2) bytes[i] = 16;
  ASSERT_TRUE(FakeFillFrame(*cam0, bytes));
  ASSERT_TRUE(RunEventsUntil([&] { return count() == 1; }));
  ASSERT_EQ(frames[0].size(), QSize(4, 2));
  EXPECT_EQ(frames[0].pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(frames[0].pixel(3, 1), qRgb(255, 255, 255));
  // The buffer went back to the driver.
  EXPECT_EQ(std::count(cam0->queued.begin(), cam0->queued.end(), true), 4);

  // A short buffer is dropped and re-queued; the next good one arrives.
  ASSERT_TRUE(FakeFillFrame(*cam0, std::vector<std::uint8_t>(5, 16)));
  ASSERT_TRUE(FakeFillFrame(*cam0, Yuyv(16, 128, 128)));
  ASSERT_TRUE(RunEventsUntil([&] { return count() == 2; }));
  EXPECT_EQ(frames[1].pixel(0, 0), qRgb(0, 0, 0));

  camera->StopStreaming();
  EXPECT_FALSE(cam0->streaming);
  EXPECT_EQ(cam0->mapped, 0);
  EXPECT_TRUE(cam0->buffers.empty());
}

TEST_F(V4l2Fixture, AVanishedDeviceEndsLiveVideo) {
  camera->OpenDevice("USB Camera");
  std::atomic<bool> ended = false;
  camera->StartStreaming([](const QImage&) {}, [&] { ended = true; });
  {
    std::lock_guard lock(cam0->mutex);
    cam0->dqbufError = ENODEV;
  }
  ASSERT_TRUE(FakeFillFrame(*cam0, Yuyv(16, 128, 128)));  // wakes the capture thread
  ASSERT_TRUE(RunEventsUntil([&] { return ended.load(); }));
  EXPECT_FALSE(camera->Streaming());
  camera->StopStreaming();  // the owner clears the stream away
  EXPECT_EQ(cam0->mapped, 0);
  EXPECT_FALSE(cam0->streaming);
}

TEST_F(V4l2Fixture, ControlOverV4l2RestartsLiveVideoAcrossAFormatChange) {
  auto owned = std::move(camera);
  auto* backend = owned.get();
  TCamlineControl control(std::move(owned));
  control.SetDevice("USB Camera");
  control.LiveStart();
  control.SetVideoFormat("YUY2 (640x480)");
  EXPECT_TRUE(control.LiveVideoRunning());
  EXPECT_TRUE(backend->Streaming());
  EXPECT_EQ(cam0->format.width, 640u);
  EXPECT_EQ(control.ImageWidth(), 640);
  EXPECT_EQ(control.OverlayBitmap().Size(), QSize(640, 480));
  EXPECT_EQ(control.DeviceFrameRates().IndexOf(15.0f), 2);
}

}  // namespace
