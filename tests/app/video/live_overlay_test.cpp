// DrawOverlay on the camera control's overlay: where the crosshair lands at each zoom, what is
// stored, the data string and when nothing is drawn. Checked on the overlay's pixels.
#include "app/video/live_overlay.h"

#include <gtest/gtest.h>

#include "app/video/camline_control.h"
#include "app/video/simulated/simulated_camera.h"
#include "qt_test_app.h"

namespace {

constexpr TColor kRed = 0x0000FF;

struct OverlayFixture : ::testing::Test {
  OverlayFixture() : ic(std::make_unique<TSimulatedCamera>()) {
    ic.SetDevice(TSimulatedCamera::kDeviceName);  // 640 x 480
    ic.LiveStart();
    ic.OverlayBitmap().SetEnable(true);
    style.Color = kRed;
  }
  // Rows and columns of the layer that hold a red pixel, looked for along the last column and
  // the last row (where no crosshair of these tests lies).
  std::pair<std::vector<int>, std::vector<int>> RedLines() const {
    const QImage& layer = ic.OverlayBitmap().Layer();
    std::vector<int> rows, columns;
    for (int y = 0; y < layer.height(); ++y)
      if ((layer.pixel(layer.width() - 1, y) & 0xFFFFFF) == 0xFF0000) rows.push_back(y);
    for (int x = 0; x < layer.width(); ++x)
      if ((layer.pixel(x, layer.height() - 1) & 0xFFFFFF) == 0xFF0000) columns.push_back(x);
    return {rows, columns};
  }
  int RedPixelsIn(QRect area) const {
    const QImage& layer = ic.OverlayBitmap().Layer();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        n += (layer.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    return n;
  }
  TCamlineControl ic;
  TOverlayStyle style;
  QPoint stored{7, 9};
};

TEST_F(OverlayFixture, TheCrosshairLandsOnTheImagePixelUnderTheDisplayPoint) {
  const struct {
    double zoom;
    QPoint display;
    int column, row;
  } cases[] = {
      {0.5, {100, 80}, 200, 160},
      {1.0, {100, 80}, 100, 80},
      {2.0, {301, 41}, 150, 20},  // 150.5 and 20.5: halves go to the even pixel
      {2.0, {303, 43}, 152, 22},  // 151.5 and 21.5
      {1.5, {10, 20}, 7, 13},     // 6.67 and 13.33
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    ic.SetLiveDisplayZoomFactor(c.zoom);
    DrawOverlay(ic, style, stored, c.display.x(), c.display.y(), true, {});
    EXPECT_EQ(stored, c.display);  // the display point is stored, undivided
    const auto [rows, columns] = RedLines();
    EXPECT_EQ(rows, std::vector<int>{c.row});
    EXPECT_EQ(columns, std::vector<int>{c.column});
  }
  // Without placing, the stored point is drawn at the current zoom.
  ic.SetLiveDisplayZoomFactor(0.5);
  DrawOverlay(ic, style, stored, 5, 5, false, {});
  EXPECT_EQ(stored, QPoint(10, 20));
  EXPECT_EQ(RedLines().first, std::vector<int>{40});
}

TEST_F(OverlayFixture, TheDataStringSitsAtItsImagePointOnlyWithASeries) {
  style.DataPosition = QPoint(300, 40);
  ic.SetLiveDisplayZoomFactor(2.0);  // the data string ignores the zoom
  DrawOverlay(ic, style, stored, 20, 20, true, {});
  EXPECT_EQ(RedPixelsIn({300, 40, 200, 30}), 0);  // no current series: no text
  EXPECT_EQ(RedLines().second, std::vector<int>{10});  // but the crosshair

  const QString text = OverlayDataString("OAK1", 4, "12,5");
  EXPECT_EQ(text, QStringLiteral("[OAK1] Ring: 5  Width:12,5"));
  DrawOverlay(ic, style, stored, 20, 20, true, text);
  EXPECT_GT(RedPixelsIn({300, 40, 200, 30}), 50);
  EXPECT_EQ(RedPixelsIn({140, 15, 80, 20}), 0);  // not at (150, 20), the zoomed point

  style.DataString = false;
  DrawOverlay(ic, style, stored, 20, 20, true, text);
  EXPECT_EQ(RedPixelsIn({300, 40, 200, 30}), 0);
}

TEST_F(OverlayFixture, WithoutTheCrosshairAClickDrawsAndStoresNothing) {
  style.Crosshair = false;
  DrawOverlay(ic, style, stored, 100, 80, true, {});
  EXPECT_EQ(stored, QPoint(7, 9));
  EXPECT_EQ(RedLines(), (std::pair<std::vector<int>, std::vector<int>>{}));
}

TEST_F(OverlayFixture, NothingIsDrawnWithoutLiveVideoOrWithTheOverlayOff) {
  TOverlayBitmap& overlay = ic.OverlayBitmap();
  overlay.DrawLine(kRed, 0, 5, 639, 5);  // left from before
  overlay.SetEnable(false);
  DrawOverlay(ic, style, stored, 100, 80, true, {});
  overlay.SetEnable(true);
  ic.LiveStop();
  DrawOverlay(ic, style, stored, 100, 80, true, {});
  EXPECT_EQ(stored, QPoint(7, 9));
  EXPECT_EQ(RedLines().first, std::vector<int>{5});
  // With live video again the old drawing is cleared with the drop-out colour.
  ic.LiveStart();
  overlay.SetDropOutColor(0x123456);
  DrawOverlay(ic, style, stored, 100, 80, true, {});
  EXPECT_EQ(overlay.DropOutColor(), 0x00FF00u);
  EXPECT_EQ(RedLines().first, std::vector<int>{80});
  EXPECT_EQ(overlay.Layer().pixel(3, 3) & 0xFFFFFF, 0x00FF00u);
}

}  // namespace
