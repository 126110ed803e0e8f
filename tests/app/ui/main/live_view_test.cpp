// The main window's live view headless: mouse placement at each zoom, the data string anchor,
// the wheel and the zoom slider, full screen, the camera icons, grabs to files and the grab's
// clean-up after a failing snap; video at start-up.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include "app/data/jpeg_picture.h"
#include "app/ui/main/image_grab.h"
#include "app/ui/main/zoom_panel.h"
#include "app/ui/measuring/frame_capture.h"
#include "app/video/dib.h"
#include "app/video/v4l2/v4l2_camera.h"
#include "tests/app/ui/main/main_window_fixture.h"
#include "tests/app/video/fake_v4l2.h"

namespace {

// Compared after the alpha byte is masked off.
constexpr QRgb kRed = 0xFF0000;

class LiveViewTest : public MainWindowFixture {
 protected:
  // Starts the window with live video and the overlay enabled.
  void StartLive() {
    Start();
    ASSERT_TRUE(main_->IC().LiveVideoRunning());
    ASSERT_TRUE(main_->IC().OverlayBitmap().Enable());
    main_->resize(1100, 800);
    QApplication::processEvents();  // the layout settles at the new size
  }
  // Reads the overlay layer, not the camera image, and ignores alpha.
  bool RedAt(int x, int y) const {
    return (main_->IC().OverlayBitmap().Layer().pixel(x, y) & 0xFFFFFF) == kRed;
  }
  // The default flag is set only when the zoom is exactly 1.0.
  void Zoom(double zoom) {
    main_->IC().SetLiveDisplayZoomFactor(zoom);
    main_->IC().SetLiveDisplayDefault(zoom == 1.0);
  }
  // Sends one wheel notch of 120 units per step at widget point (50, 50), up for positive steps
  // and down for negative ones.
  void Wheel(int steps) {
    for (int i = 0; i < std::abs(steps); ++i) {
      const QPointF at(50, 50);
      QWheelEvent wheel(at, main_->P_Video->mapToGlobal(at), QPoint(), QPoint(0, steps > 0 ? 120 : -120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(main_->P_Video, &wheel);
    }
  }
};

TEST_F(LiveViewTest, ClicksPlaceTheCrosshairOnTheImagePixelAndShiftClicksTheDataString) {
  StartLive();
  // The overlay draws the stored position divided by the zoom: (100, 80) / 0.5 puts the crosshair
  // lines at column 200 and row 160.
  Zoom(0.5);
  QTest::mouseClick(main_->P_Video, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
  EXPECT_EQ(QPoint(settings_.XPos, settings_.YPos), QPoint(100, 80));
  EXPECT_TRUE(RedAt(200, 3));  // column 200
  EXPECT_TRUE(RedAt(3, 160));  // row 160
  EXPECT_FALSE(RedAt(100, 3));

  // A shift-click stores the data string anchor instead and redraws the overlay at the new zoom.
  Zoom(2.0);
  QTest::mouseClick(main_->P_Video, Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 40));
  EXPECT_EQ(QPoint(settings_.OverlayXPos, settings_.OverlayYPos), QPoint(300, 40));
  EXPECT_EQ(QPoint(settings_.XPos, settings_.YPos), QPoint(100, 80));  // the crosshair stays
  EXPECT_TRUE(RedAt(50, 3));  // redrawn at the new zoom: 100 / 2

  // Dragging with the left button takes the crosshair along.
  QTest::mousePress(main_->P_Video, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  // The move carries the left button in its button state, as during a drag.
  QMouseEvent drag(QEvent::MouseMove, QPointF(60, 30), main_->P_Video->mapToGlobal(QPointF(60, 30)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(main_->P_Video, &drag);
  EXPECT_EQ(QPoint(settings_.XPos, settings_.YPos), QPoint(60, 30));
  EXPECT_EQ(main_->L_X->text(), QStringLiteral("X: 60"));
  EXPECT_EQ(main_->L_Y->text(), QStringLiteral("Y: 30"));

  // "Crosshair" unchecked: a click moves nothing and is not stored either.
  settings_.GrabCrosshairs = false;
  QTest::mouseClick(main_->P_Video, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
  EXPECT_EQ(QPoint(settings_.XPos, settings_.YPos), QPoint(60, 30));
  EXPECT_FALSE(RedAt(100, 3));

  // Once video stops, a mouse move shows the coordinates as "---".
  main_->A_StopVideo->trigger();
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), main_->P_Video->mapToGlobal(QPointF(5, 5)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(main_->P_Video, &move);
  EXPECT_EQ(main_->L_X->text(), QStringLiteral("X: ---"));
}

TEST_F(LiveViewTest, TheDataStringNamesTheCurrentSeriesRingAndWidth) {
  StartLive();
  settings_.OverlayXPos = 300;
  settings_.OverlayYPos = 300;
  // Counts red pixels in the 339 x 40 area to the right of and below the anchor at (300, 300).
  auto countRed = [&] {
    int n = 0;
    for (int y = 300; y < 340; ++y)
      for (int x = 300; x < 639; ++x) n += RedAt(x, y);
    return n;
  };
  main_->DrawOverlay(0, 0, false);
  EXPECT_EQ(countRed(), 0);  // no current series
  TProject& project = projects_.AddProject(std::make_unique<TProject>());
  auto& series = project.AddSeries(std::make_unique<TMeasurementObject>(&project));
  series.Name = QStringLiteral("OAK");
  projects_.CurrentSeries = &series;
  // The string needs a current series, and this value gives it a width to show.
  ctx_->Measuring.CurrentValue = 123.5L;
  main_->DrawOverlay(0, 0, false);
  EXPECT_GT(countRed(), 100);
}

TEST_F(LiveViewTest, TheWheelStepsTheZoomByHundredthsAndTheSliderStopsAt150) {
  StartLive();
  TCamlineControl& ic = main_->IC();
  // Each notch changes the zoom by 0.01, so three notches up go from 1.0 to 1.03, and the slider
  // shows the zoom times 100.
  Wheel(3);
  EXPECT_DOUBLE_EQ(ic.LiveDisplayZoomFactor(), 1.03);
  EXPECT_FALSE(ic.LiveDisplayDefault());
  EXPECT_TRUE(main_->P_Zoom->isVisible());
  EXPECT_EQ(main_->TB->value(), 103);
  EXPECT_FALSE(main_->P_Zoom->MarkedDefault());
  // Sixty more notches give 1.63, but the slider cannot go past 150.
  Wheel(60);
  EXPECT_DOUBLE_EQ(ic.LiveDisplayZoomFactor(), 1.63);
  EXPECT_EQ(main_->TB->value(), 150);  // the slider's end; the zoom goes on
  // Forty more notches would give 2.03, and the zoom stops at 2.0.
  Wheel(40);
  EXPECT_EQ(ic.LiveDisplayZoomFactor(), 2.0);  // exactly, and there it stays
  EXPECT_DOUBLE_EQ(ic.LiveDisplayZoomFactor(), 2.0);
  // From 2.0, 150 notches down reach 0.5.
  Wheel(-150);
  EXPECT_EQ(ic.LiveDisplayZoomFactor(), 0.5);
  EXPECT_EQ(main_->TB->value(), 50);
  // Fifty notches up come back to exactly 1.0, which marks the zoom as default again.
  Wheel(50);
  EXPECT_EQ(ic.LiveDisplayZoomFactor(), 1.0);
  EXPECT_TRUE(ic.LiveDisplayDefault());
  EXPECT_TRUE(main_->P_Zoom->MarkedDefault());

  // The slider itself sets the zoom.
  main_->TB->setValue(80);
  EXPECT_DOUBLE_EQ(ic.LiveDisplayZoomFactor(), 0.8);
  EXPECT_FALSE(ic.LiveDisplayDefault());

  // A click on the video while the panel shows only hides the panel.
  const QPoint before(settings_.XPos, settings_.YPos);
  // This click neither moves the crosshair nor stores a position.
  QTest::mouseClick(main_->P_Video, Qt::LeftButton, Qt::NoModifier, QPoint(222, 111));
  EXPECT_FALSE(main_->P_Zoom->isVisible());
  EXPECT_EQ(QPoint(settings_.XPos, settings_.YPos), before);

  // Without live video the wheel and the zoom entry do nothing.
  main_->A_StopVideo->trigger();
  Wheel(5);
  EXPECT_DOUBLE_EQ(ic.LiveDisplayZoomFactor(), 0.8);
  main_->AMUpdate();
  EXPECT_FALSE(main_->PM_SetZoom->isEnabled());
  EXPECT_FALSE(main_->A_GrabImage->isEnabled());
}

TEST_F(LiveViewTest, TheZoomEntryOpensThePanelBelowTheMouseUntilTheTimerHidesIt) {
  StartLive();
  QMouseEvent move(QEvent::MouseMove, QPointF(120, 90), main_->P_Video->mapToGlobal(QPointF(120, 90)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(main_->P_Video, &move);
  main_->AMUpdate();
  ASSERT_TRUE(main_->PM_SetZoom->isEnabled());
  main_->PM_SetZoom->trigger();
  ASSERT_TRUE(main_->P_Zoom->isVisible());
  // The panel opens 40 pixels below the last mouse position, at 90 + 40 = 130.
  EXPECT_EQ(main_->P_Zoom->pos(), main_->P_Video->mapTo(main_, QPoint(120, 130)))
      << main_->width() << "x" << main_->height() << " panel " << main_->P_Zoom->height();
  // Eleven ticks of the 300 ms status timer.
  QElapsedTimer waited;
  waited.start();
  while (main_->P_Zoom->isVisible() && waited.elapsed() < 10000) QTest::qWait(50);
  EXPECT_FALSE(main_->P_Zoom->isVisible());
  EXPECT_GE(waited.elapsed(), 2800);
}

TEST_F(LiveViewTest, FullScreenDropsTheBorderAndComesBackToTheOldGeometry) {
  StartLive();
  main_->setGeometry(100, 120, 900, 700);
  // The frame's top-left and the client size are the values that must come back after leaving full
  // screen.
  const QRect before(main_->frameGeometry().topLeft(), main_->size());
  main_->A_FullScreen->trigger();
  EXPECT_TRUE(main_->A_FullScreen->isChecked());
  EXPECT_TRUE(main_->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(main_->windowState() & Qt::WindowMaximized);
  main_->A_FullScreen->trigger();
  EXPECT_FALSE(main_->A_FullScreen->isChecked());
  EXPECT_FALSE(main_->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(main_->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(QRect(main_->frameGeometry().topLeft(), main_->size()), before);
  EXPECT_TRUE(main_->isVisible());
}

TEST_F(LiveViewTest, CameraIconsToggleLiveVideo) {
  StartLive();
  // The on icon stops video and shows the off icon, which starts video again.
  QTest::mouseClick(main_->I_COn, Qt::LeftButton);
  EXPECT_FALSE(main_->IC().LiveVideoRunning());
  EXPECT_TRUE(main_->I_COff->isVisibleTo(main_));
  EXPECT_FALSE(main_->A_GrabImage->isEnabled());
  QTest::mouseClick(main_->I_COff, Qt::LeftButton);
  EXPECT_TRUE(main_->IC().LiveVideoRunning());
  EXPECT_TRUE(main_->I_COn->isVisibleTo(main_));
  EXPECT_TRUE(main_->A_GrabImage->isEnabled());
}

TEST_F(LiveViewTest, GrabsWriteTheCamerasBitmapOrAJpegAtTheSetupQuality) {
  StartLive();
  // The click at (40, 30) puts the crosshair into the grabbed image.
  settings_.JPEGQuality = 35;
  QTest::mouseClick(main_->P_Video, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
  const QString bmp = DataFile(QStringLiteral("grab.bmp"));
  const QString jpg = DataFile(QStringLiteral("grab.jpg"));
  // Scripted answers for the two save dialogs: the bitmap with filter 1 first, then the JPEG with
  // filter 2.
  prompts_.SaveFiles = {FileDialogResult{bmp, 1}, FileDialogResult{jpg, 2}};
  main_->A_GrabImage->trigger();
  ASSERT_EQ(prompts_.SaveRequests.size(), 1u);
  const FileDialogRequest& request = prompts_.SaveRequests.front();
  EXPECT_EQ(request.title, QStringLiteral("Save image file"));
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].description, QStringLiteral("Bitmap files"));
  EXPECT_EQ(request.filters[0].pattern, QStringLiteral("*.bmp"));
  EXPECT_EQ(request.filters[1].description, QStringLiteral("JPEG files"));
  EXPECT_EQ(request.filters[1].pattern, QStringLiteral("*.jpg"));
  EXPECT_TRUE(request.overwritePrompt);
  EXPECT_TRUE(request.defaultExtension.isEmpty());

  QFile bmpFile(bmp);
  ASSERT_TRUE(bmpFile.open(QIODevice::ReadOnly))
      << (prompts_.Errors.empty() ? std::string("no error shown") : prompts_.Errors.front().toStdString());
  const QImage snapped = main_->IC().SnappedImage();
  EXPECT_EQ(bmpFile.readAll(), BitmapFile(snapped));  // the camera's own bitmap
  EXPECT_EQ(snapped.pixel(40, 5) & 0xFFFFFF, kRed);   // with the crosshair in it

  main_->A_GrabImage->trigger();
  QFile jpgFile(jpg);
  ASSERT_TRUE(jpgFile.open(QIODevice::ReadOnly));
  const QByteArray written = jpgFile.readAll();
  // Encodes the same snapped image at 35 and at 90, and only the quality-35 bytes may equal the
  // file.
  for (int quality : {35, 90}) {
    TJpegPicture expected(quality);
    ASSERT_TRUE(EncodeImage(main_->IC().SnappedImage(), expected));
    const QByteArray bytes(reinterpret_cast<const char*>(expected.JpegStream().data()),
                           static_cast<qsizetype>(expected.JpegStream().size()));
    EXPECT_EQ(written == bytes, quality == 35) << quality;
  }
  // After a successful grab, the value timer runs again and no override cursor is left.
  EXPECT_TRUE(main_->T_GetValues.isActive());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(prompts_.Errors.empty());
}

// A camera that is streaming but has not delivered a frame yet: the snap fails.
TEST(ImageGrab, AFailingSnapLeavesCursorAndTimerRestoredAndNoFile) {
  // A fake V4L2 node with one 64 x 48 YUYV format that streams but delivers no frame.
  auto system = std::make_unique<FakeSystem>();
  FakeNode node;
  node.formats = {{V4L2_PIX_FMT_YUYV, {{64, 48}}, {{1, 30}}}};
  system->Add("/dev/video0", node);
  TCamlineControl ic(std::make_unique<TV4l2Camera>(std::move(system)));
  ic.SetDevice(QStringLiteral("USB Camera"));
  ic.LiveStart();
  int stops = 0, restarts = 0, redraws = 0;
  // The three callbacks count stops, restarts and redraws, in the order given.
  TGrabSteps steps{[&] { ++stops; }, [&] { ++restarts; }, [&] { ++redraws; }};
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("grab.jpg"));
  // The throw must still run each clean-up step exactly once and must not leave a file behind.
  EXPECT_THROW(GrabImageToFile(ic, file, true, 80, steps), ECameraError);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(QFile::exists(file));
}

TEST_F(LiveViewTest, StartVideoOnProgramStartDecidesWhetherLiveVideoRuns) {
  // For each value, the setting is saved and the window is rebuilt, so the stored settings are
  // read at start.
  for (bool startVideo : {false, true}) {
    SCOPED_TRACE(startVideo);
    TSettings stored;
    stored.StartVideo = startVideo;
    stored.XPos = 30;
    stored.YPos = 20;
    store_->Save(stored);
    delete main_;
    Start();
    EXPECT_EQ(main_->IC().LiveVideoRunning(), startVideo);
    EXPECT_EQ(main_->IC().OverlayBitmap().Enable(), startVideo);
    EXPECT_EQ(main_->A_GrabImage->isEnabled(), startVideo);
    if (startVideo) {
      // The stored XPos of 30 gives a red crosshair column at x 30.
      EXPECT_TRUE(RedAt(30, 3));  // the stored crosshair is drawn at once
    }
    EXPECT_TRUE(splash_->video);
  }
}

}  // namespace
