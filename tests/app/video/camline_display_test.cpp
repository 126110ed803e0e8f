// The live display: frames drawn at the display zoom, mouse events reported in display
// coordinates with the control's button and shift codes.
#include "app/video/display/camline_display.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

#include "app/video/simulated/simulated_camera.h"

namespace {

class WidgetApp : public ::testing::Environment {
 public:
  // The offscreen platform is set before QApplication exists, so widgets work without a display.
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps references to argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "camline-display-test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};
// Registered during static initialisation; gtest takes ownership and runs SetUp before any test.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new WidgetApp);

// A left press at (100, 80) reports mbLeft and ssNone; a right press with Shift reports mbRight
// and ssShift, still in display coordinates; a move reports down as false.
TEST(CamlineDisplay, MouseEventsCarryDisplayCoordinatesAndTheControlsCodes) {
  TCamlineControl control(std::make_unique<TSimulatedCamera>());
  TCamlineDisplay display(control);
  display.resize(320, 240);
  struct Event {
    bool down;
    int button, shift, x, y;
  };
  std::vector<Event> events;
  QObject::connect(&control, &TCamlineControl::MouseDown, [&](int b, int s, int x, int y) {
    events.push_back({true, b, s, x, y});
  });
  QObject::connect(&control, &TCamlineControl::MouseMove, [&](int b, int s, int x, int y) {
    events.push_back({false, b, s, x, y});
  });
  QTest::mousePress(&display, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
  QTest::mousePress(&display, Qt::RightButton, Qt::ShiftModifier, QPoint(300, 40));
  QTest::mouseMove(&display, QPoint(10, 20));
  ASSERT_GE(events.size(), 3u);
  EXPECT_TRUE(events[0].down);
  EXPECT_EQ(events[0].button, mbLeft);
  EXPECT_EQ(events[0].shift, ssNone);
  EXPECT_EQ(events[0].x, 100);
  EXPECT_EQ(events[0].y, 80);
  EXPECT_EQ(events[1].button, mbRight);
  EXPECT_EQ(events[1].shift, ssShift);
  EXPECT_EQ(events[1].x, 300);
  EXPECT_FALSE(events.back().down);
  EXPECT_EQ(events.back().x, 10);
  EXPECT_EQ(events.back().y, 20);

  // The codes are bit flags, so held modifiers and buttons combine with |.
  EXPECT_EQ(CamlineShiftCode(Qt::ShiftModifier | Qt::ControlModifier), ssShift | ssCtrl);
  EXPECT_EQ(CamlineButtonsHeld(Qt::LeftButton | Qt::RightButton), mbLeft | mbRight);
}

// The 640x480 grey frame drawn at zoom 0.5 covers 320x240 of the display; with the default display
// on, the zoom is ignored and the full 640x480 is drawn.
TEST(CamlineDisplay, DrawsTheFrameAtTheZoomUnlessTheDefaultDisplayIsOn) {
  auto cam = std::make_unique<TSimulatedCamera>();
  cam->SetFrameSource([](int w, int h, std::uint8_t* rgb, std::ptrdiff_t stride) {
    for (int y = 0; y < h; ++y) std::fill(rgb + y * stride, rgb + y * stride + 3 * w, 200);
  });
  auto* sim = cam.get();
  TCamlineControl control(std::move(cam));
  control.SetDevice(TSimulatedCamera::kDeviceName);  // 640 x 480
  control.LiveStart();
  // Pushes one frame now, so grab() has something to draw.
  sim->DeliverFrame();
  TCamlineDisplay display(control);
  display.resize(800, 600);

  control.SetLiveDisplayDefault(false);
  control.SetLiveDisplayZoomFactor(0.5);
  QImage shot = display.grab().toImage();
  EXPECT_EQ(shot.pixel(310, 230), qRgb(200, 200, 200));
  EXPECT_EQ(shot.pixel(330, 250), qRgb(0, 0, 0));  // beyond the half-size frame

  control.SetLiveDisplayDefault(true);
  shot = display.grab().toImage();
  EXPECT_EQ(shot.pixel(630, 470), qRgb(200, 200, 200));
  EXPECT_EQ(shot.pixel(650, 490), qRgb(0, 0, 0));
}

// At a zoom the capture side hands over a frame already scaled and cut to the display; the
// crosshair is painted over it one image pixel wide at that zoom.
TEST(CamlineDisplay, ZoomedFramesArriveScaledAndTheCrosshairIsPaintedOverThem) {
  auto cam = std::make_unique<TSimulatedCamera>();
  // Columns 0 to 319 are 50 and columns 320 to 639 are 200.
  cam->SetFrameSource([](int w, int h, std::uint8_t* rgb, std::ptrdiff_t stride) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) std::fill_n(rgb + y * stride + 3 * x, 3, x < w / 2 ? 50 : 200);
  });
  auto* sim = cam.get();
  TCamlineControl control(std::move(cam));
  control.SetDevice(TSimulatedCamera::kDeviceName);  // 640 x 480
  control.SetDeviceFrameRate(7.5f);
  TCamlineDisplay display(control);
  display.resize(800, 600);
  display.show();
  // Zoom is set before live video starts, so the first delivered frame is already scaled.
  control.SetLiveDisplayZoomFactor(2.0);
  control.SetLiveDisplayDefault(false);
  control.LiveStart();
  sim->DeliverFrame();
  // 640x480 at zoom 2 is 1280x960, cut to the 800x600 display; LatestFrame keeps the unscaled
  // image.
  EXPECT_EQ(control.DisplayFrame().size(), QSize(800, 600));  // 1280 x 960, cut to the display
  EXPECT_EQ(control.DisplayFrameZoom(), 2.0);
  EXPECT_EQ(control.LatestFrame().size(), QSize(640, 480));

  TOverlayBitmap& overlay = control.OverlayBitmap();
  overlay.SetEnable(true);
  overlay.DrawLine(0x0000FF, 0, 100, 640, 100);
  overlay.DrawLine(0x0000FF, 150, 0, 150, 480);
  const QImage shot = display.grab().toImage();
  const QRgb red = qRgb(255, 0, 0);
  // Overlay row 100 at zoom 2 covers display rows 200 and 201, and column 150 covers display
  // columns 300 and 301.
  EXPECT_EQ(shot.pixel(50, 200), red);
  EXPECT_EQ(shot.pixel(50, 201), red);
  EXPECT_NE(shot.pixel(50, 199), red);
  EXPECT_NE(shot.pixel(50, 202), red);
  EXPECT_EQ(shot.pixel(300, 50), red);
  EXPECT_EQ(shot.pixel(301, 50), red);
  EXPECT_NE(shot.pixel(302, 50), red);
  EXPECT_EQ(shot.pixel(100, 300), qRgb(50, 50, 50));    // image pixels kept, as blocks
  // Image column 319 at zoom 2 covers display columns 638 and 639, so 640 is column 320.
  EXPECT_EQ(shot.pixel(638, 300), qRgb(50, 50, 50));    // image column 319
  EXPECT_EQ(shot.pixel(640, 300), qRgb(200, 200, 200));  // image column 320
  // The pixels of the overlay layer agree with what is painted at zoom 1.
  control.SetLiveDisplayZoomFactor(1.0);
  control.SetLiveDisplayDefault(true);
  sim->DeliverFrame();
  QImage composed = control.LatestFrame();
  overlay.CompositeOnto(composed);
  const QImage atOne = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // At zoom 1 with the default display, the top-left 640x480 of the display equals the frame with
  // the overlay composited.
  EXPECT_EQ(atOne.copy(0, 0, 640, 480), composed);
}

}  // namespace
