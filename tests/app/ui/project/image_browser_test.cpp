// The image browser: zoom arithmetic, the empty state, clearing and saving pictures.
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "app/data/project_state.h"
#include "app/ui/project/picture_files.h"
#include "app/ui/project/tf_display_image.h"
#include "project_fixture.h"
#include "tests/support/scripted_prompts.h"

namespace {

// The size is the picture size times zoom over 50, rounded to the nearest pixel: 50 shows the
// picture at its own size, 100 doubles it, and at zoom 1 it gives 640/50 = 12.8 → 13 and 480/50 =
// 9.6 → 10. The rectangle always starts at the origin.
TEST(ImageBrowserZoom, DrawingRectangleScalesByZoomOverFifty) {
  struct Case {
    int zoom;
    QSize expected;
  };
  for (const Case& c : {Case{50, {640, 480}}, Case{60, {768, 576}}, Case{100, {1280, 960}},
                        Case{1, {13, 10}}}) {
    EXPECT_EQ(TF_DisplayImage::DrawingRect({640, 480}, c.zoom), QRect(QPoint(0, 0), c.expected))
        << "zoom " << c.zoom;
  }
}

// Each test gets one project holding series "Oak 7" with three rings. Rings 0 (dark green) and 2
// (blue) have stored pictures, and ring 1 has none, so the empty state is always at hand.
class ImageBrowserTest : public testing::Test {
 protected:
  ImageBrowserTest() : browser(state, prompts) {
    TProject& project = AddProject(state, "p.xylm");
    series = &AddSeries(project, "Oak 7", false, 3);
    for (int i : {0, 2}) {
      QImage picture(640, 480, QImage::Format_RGB32);
      picture.fill(i == 0 ? Qt::darkGreen : Qt::blue);
      EXPECT_TRUE(StorePicture(series->Measurements[static_cast<std::size_t>(i)]->Img, picture));
    }
  }
  // Fails the test if it scripted a yes/no answer or a file choice that the browser never asked
  // for.
  ~ImageBrowserTest() override { EXPECT_TRUE(prompts.AllAnswersUsed()); }

  TMeasurement* Ring(int i) { return series->Measurements[static_cast<std::size_t>(i)].get(); }
  // Sends one wheel notch (120 units) to the scroll area's viewport per step, upwards for positive
  // steps. As the zoom test shows, each notch moves the zoom by one point.
  void Wheel(int steps) {
    for (int i = 0; i < std::abs(steps); ++i) {
      QWheelEvent event(QPointF(5, 5), QPointF(5, 5), {}, QPoint(0, steps > 0 ? 120 : -120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(browser.SB->viewport(), &event);
    }
  }

  // The browser is constructed from `state` and `prompts`, so both must stay declared above it to
  // be built before it and destroyed after it.
  QTemporaryDir dir;
  TProjectState state;
  ScriptedPrompts prompts;
  TF_DisplayImage browser;
  TMeasurementObject* series = nullptr;
};

TEST_F(ImageBrowserTest, WheelZoomsBetweenOneAndHundredAndPaintsAtThatSize) {
  browser.ImageChange(series, Ring(0));
  EXPECT_EQ(browser.windowTitle(), "Image Oak 7");
  EXPECT_EQ(browser.Panels[0]->text(), "W:640");
  EXPECT_EQ(browser.Panels[1]->text(), "H:480");
  EXPECT_EQ(browser.P->size(), QSize(640, 480));

  // 50 + 10 notches gives zoom 60, so the label grows to 768 x 576.
  Wheel(10);
  EXPECT_EQ(browser.Zoom(), 60);
  EXPECT_EQ(browser.P->size(), QSize(768, 576));
  const QImage painted = browser.P->grab().toImage();
  // The point (700, 500) lies outside the 640 x 480 picture and only inside the zoomed one, so
  // this checks that the picture was painted at the new size.
  const QColor inside = painted.pixelColor(700, 500);  // JPEG: nearly the stored colour
  EXPECT_NEAR(inside.green(), 128, 3);
  EXPECT_LT(inside.red() + inside.blue(), 6);

  // 60 + 45 would be 105, and the zoom stops at 100.
  Wheel(45);
  EXPECT_EQ(browser.Zoom(), 100);
  EXPECT_EQ(browser.P->size(), QSize(1280, 960));
  // The zoom stops at 1, which gives the 13 x 10 size from the rectangle test.
  Wheel(-200);
  EXPECT_EQ(browser.Zoom(), 1);
  EXPECT_EQ(browser.P->size(), QSize(13, 10));

  browser.ImageChange(series, Ring(2));  // zoom is kept between pictures
  EXPECT_EQ(browser.Zoom(), 1);
}

TEST_F(ImageBrowserTest, DraggingWithTheLeftButtonKeepsTheGrabbedPointUnderThePointer) {
  browser.show();
  browser.ImageChange(series, Ring(0));
  Wheel(50);  // 1280 x 960: larger than the window
  // Lets the shown window lay out, so the scroll bars get their ranges before dragging.
  QApplication::processEvents();
  const auto send = [this](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    // Positions are in the label's coordinates. A move event reports no button of its own, and
    // only the held-buttons mask says whether the left button is down.
    QMouseEvent event(type, QPointF(at), browser.P->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(browser.P, &event);
  };
  QScrollBar* h = browser.SB->horizontalScrollBar();
  QScrollBar* v = browser.SB->verticalScrollBar();
  ASSERT_GT(h->maximum(), 100);
  send(QEvent::MouseButtonPress, {300, 200}, Qt::LeftButton);
  // The pointer moved 40 left and 30 up, so the view scrolls right by 40 and down by 30 from 0,
  // and the grabbed point follows the pointer.
  send(QEvent::MouseMove, {260, 170}, Qt::LeftButton);
  EXPECT_EQ(h->value(), 40);
  EXPECT_EQ(v->value(), 30);
  send(QEvent::MouseMove, {200, 100}, Qt::NoButton);  // no button held: no scrolling
  EXPECT_EQ(h->value(), 40);
}

TEST_F(ImageBrowserTest, AMeasurementWithoutPictureShowsTheEmptyStateAndClearAsksNothing) {
  browser.ImageChange(series, Ring(0));
  // After a picture was shown, a ring without one resets the panels and forgets the measurement,
  // but the series is still remembered for clearing it.
  browser.ImageChange(series, Ring(1));
  EXPECT_EQ(browser.Panels[0]->text(), "W:---");
  EXPECT_EQ(browser.Panels[1]->text(), "H:---");
  EXPECT_EQ(browser.ShownMeasurement(), nullptr);
  EXPECT_EQ(browser.LastSeries(), series);
  EXPECT_TRUE(browser.ShownImage().isNull());
  browser.SB_ClearClick();
  browser.SB_SaveClick();
  EXPECT_TRUE(prompts.Questions.empty());
  EXPECT_TRUE(prompts.SaveRequests.empty());
}

TEST_F(ImageBrowserTest, ClearThisImageAsksAndEmptiesOnlyThatPicture) {
  browser.ImageChange(series, Ring(0));
  // The first question is answered no and must leave the picture as it was. The second is answered
  // yes.
  prompts.YesNo = {false, true};
  browser.SB_ClearClick();
  EXPECT_FALSE(Ring(0)->Img.Empty());
  browser.SB_ClearClick();
  EXPECT_EQ(prompts.Questions, (std::vector<QString>{"Clear this image?", "Clear this image?"}));
  EXPECT_TRUE(Ring(0)->Img.Empty());
  // A cleared picture keeps the quality of 90 it was made with.
  EXPECT_EQ(Ring(0)->Img.CompressionQuality(), 90);
  EXPECT_FALSE(Ring(2)->Img.Empty());
  EXPECT_EQ(browser.Panels[0]->text(), "W:---");
  EXPECT_TRUE(state.OpenProjects[0]->Changed);
}

TEST_F(ImageBrowserTest, ClearAllImagesActsOnTheLastSeriesAndRefreshesTheSelection) {
  int refreshes = 0;
  // The refresh must run once, only for the clear that was confirmed, not for the refused one or
  // the one without a series.
  browser.SetSelectionRefresh([&refreshes] { ++refreshes; });
  browser.SB_ClearSeriesClick();  // no series handed over yet: nothing asked
  browser.ImageChange(series, Ring(1));  // a ring without picture still names the series
  prompts.YesNo = {false, true};
  browser.SB_ClearSeriesClick();
  EXPECT_FALSE(Ring(0)->Img.Empty());
  browser.SB_ClearSeriesClick();
  EXPECT_EQ(prompts.Questions.back(), "Clear image series?");
  for (const auto& m : series->Measurements) EXPECT_TRUE(m->Img.Empty());
  EXPECT_EQ(refreshes, 1);
}

TEST_F(ImageBrowserTest, SaveWritesTheFormatOfTheChosenFilterEntry) {
  browser.ImageChange(series, Ring(0));
  // Filter index 1 is the first entry (JPEG) and 2 the second (bitmap). The file names' extensions
  // contradict them on purpose, so the formats written can only come from the filter.
  prompts.SaveFiles = {FileDialogResult{dir.filePath("a.bmp"), 1},
                       FileDialogResult{dir.filePath("b.jpg"), 2}};
  browser.SB_SaveClick();
  browser.SB_SaveClick();

  QFile jpeg(dir.filePath("a.bmp"));
  ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
  // A JPEG file starts with the bytes FF D8.
  EXPECT_EQ(jpeg.read(2), QByteArray("\xFF\xD8"));
  QFile bitmap(dir.filePath("b.jpg"));
  ASSERT_TRUE(bitmap.open(QIODevice::ReadOnly));
  EXPECT_EQ(bitmap.read(2), QByteArray("BM"));
  // The format is named because the .jpg suffix would mislead detection. The picture is written at
  // its stored size, not at the zoomed one.
  EXPECT_EQ(QImage(dir.filePath("b.jpg"), "BMP").size(), QSize(640, 480));

  const FileDialogRequest& request = prompts.SaveRequests.at(0);
  EXPECT_EQ(request.title, "Save image");
  EXPECT_EQ(request.defaultExtension, "jpg");
  EXPECT_TRUE(request.overwritePrompt);
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].description, "JPEG files");
  EXPECT_EQ(request.filters[1].description, "Bitmap files");
}

TEST_F(ImageBrowserTest, AFailedWriteIsReported) {
  browser.ImageChange(series, Ring(0));
  // The folder does not exist, so the write fails. The error must name the file.
  prompts.SaveFiles = {FileDialogResult{dir.filePath("no/such/folder/x.jpg"), 1}};
  browser.SB_SaveClick();
  ASSERT_EQ(prompts.Errors.size(), 1u);
  EXPECT_TRUE(prompts.Errors[0].contains("x.jpg"));
}

}  // namespace
