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
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "camline-display-test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new WidgetApp);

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

  EXPECT_EQ(CamlineShiftCode(Qt::ShiftModifier | Qt::ControlModifier), ssShift | ssCtrl);
  EXPECT_EQ(CamlineButtonsHeld(Qt::LeftButton | Qt::RightButton), mbLeft | mbRight);
}

TEST(CamlineDisplay, DrawsTheFrameAtTheZoomUnlessTheDefaultDisplayIsOn) {
  auto cam = std::make_unique<TSimulatedCamera>();
  cam->SetFrameSource([](int w, int h, std::uint8_t* rgb, std::ptrdiff_t stride) {
    for (int y = 0; y < h; ++y) std::fill(rgb + y * stride, rgb + y * stride + 3 * w, 200);
  });
  auto* sim = cam.get();
  TCamlineControl control(std::move(cam));
  control.SetDevice(TSimulatedCamera::kDeviceName);  // 640 x 480
  control.LiveStart();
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

}  // namespace
