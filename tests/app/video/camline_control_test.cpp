// The camera control over the simulated camera: selection, live video, the overlay, snapping
// and the bitmaps handed out; the errors of calls made in the wrong state.
#include "app/video/camline_control.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstring>

#include "app/video/dib.h"
#include "app/video/simulated/simulated_camera.h"
#include "qt_test_app.h"

namespace {

// Red in TColor byte order, red in the low byte; composited it reads as qRgb(255, 0, 0).
constexpr TColor kRed = 0x0000FF;
const QString kSim = QString::fromLatin1(TSimulatedCamera::kDeviceName);

// Reads a little-endian 32-bit field; the top byte is widened first so shifting by 24 cannot
// overflow int.
std::uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

struct ControlFixture : ::testing::Test {
  ControlFixture() {
    auto cam = std::make_unique<TSimulatedCamera>();
    sim = cam.get();
    // A plain picture from the frame-source hook makes every pixel predictable.
    sim->SetFrameSource([](int w, int h, std::uint8_t* rgb, std::ptrdiff_t stride) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          std::uint8_t* p = rgb + y * stride + 3 * x;
          p[0] = 10, p[1] = 20, p[2] = static_cast<std::uint8_t>(x % 256);
        }
    });
    control = std::make_unique<TCamlineControl>(std::move(cam));
  }
  void StartLive() {
    control->SetDevice(kSim);
    control->LiveStart();
    // Waits for the first displayed frame, so a snap right after has a frame to take.
    ASSERT_TRUE(RunEventsUntil([&] { return !control->DisplayFrame().isNull(); }));
  }
  TSimulatedCamera* sim = nullptr;
  std::unique_ptr<TCamlineControl> control;
};

TEST_F(ControlFixture, CallsWithoutADeviceOrLiveVideoRaiseErrors) {
  EXPECT_FALSE(control->DeviceValid());
  EXPECT_FALSE(control->LiveVideoRunning());
  EXPECT_FALSE(control->BrightnessAvailable());
  EXPECT_EQ(control->VideoFormats().Count(), 0);
  EXPECT_THROW(control->LiveStart(), ECameraError);
  EXPECT_THROW(control->Brightness(), ECameraError);
  EXPECT_THROW(control->SetVideoFormat("RGB24 (640x480)"), ECameraError);
  EXPECT_THROW(control->DeviceFrameRate(), ECameraError);
  EXPECT_THROW(control->MemorySnapImage(), ECameraError);
  EXPECT_THROW(control->MemoryGetDib(), ECameraError);
  EXPECT_THROW(control->SetLiveDisplayZoomFactor(0.0), ECameraError);
  // Collections are one-based and the only camera is not selected yet, so both 0 and 2 throw.
  EXPECT_THROW(control->Devices().Item(0), ECameraError);
  EXPECT_THROW(control->Devices().Item(2), ECameraError);
  control->SetDevice(kSim);
  // An unknown name throws and leaves the earlier selection in place, as the next checks show.
  EXPECT_THROW(control->SetDevice("Unplugged camera"), ECameraError);
  EXPECT_TRUE(control->DeviceValid());
  EXPECT_EQ(control->Device(), kSim);
  EXPECT_THROW(control->MemorySnapImage(), ECameraError);  // device, but no live video
}

// Item(2) of the simulated formats is 800x600; choosing it sizes the image and the overlay to
// match.
TEST_F(ControlFixture, CollectionsAreOneBasedAndSelectionSetsTheImageSize) {
  ASSERT_EQ(control->Devices().Count(), 1);
  EXPECT_EQ(control->Devices().Item(1).Name(), kSim);
  control->SetDevice(control->Devices().Item(1).Name());
  const TCamlineItems formats = control->VideoFormats();
  ASSERT_GE(formats.Count(), 2);
  control->SetVideoFormat(formats.Item(2).Name());
  EXPECT_EQ(control->VideoFormat(), formats.Item(2).Name());
  EXPECT_EQ(control->ImageWidth(), 800);
  EXPECT_EQ(control->ImageHeight(), 600);
  EXPECT_EQ(control->OverlayBitmap().Size(), QSize(800, 600));

  EXPECT_TRUE(control->DeviceFrameRateAvailable());
  const TCamlineFrameRates rates = control->DeviceFrameRates();
  const int last = rates.Count();
  control->SetDeviceFrameRate(rates.Item(last));
  EXPECT_EQ(rates.IndexOf(control->DeviceFrameRate()), last);
  // IndexOf returns the one-based position, and 0 for a rate not in the list.
  EXPECT_EQ(rates.IndexOf(12.5f), 0);
}

TEST_F(ControlFixture, PropertiesKeepTheirRangesAndAutomaticModes) {
  control->SetDevice(kSim);
  const auto range = control->BrightnessRange();
  // range[1] is the maximum; one above it throws and leaves the value unchanged.
  control->SetBrightness(range[1]);
  EXPECT_EQ(control->Brightness(), range[1]);
  EXPECT_THROW(control->SetBrightness(range[1] + 1), ECameraError);
  EXPECT_EQ(control->Brightness(), range[1]);
  EXPECT_TRUE(control->ExposureAutoAvailable());
  control->SetExposureAuto(true);
  EXPECT_TRUE(control->ExposureAuto());
  EXPECT_FALSE(control->ContrastAutoAvailable());
  EXPECT_THROW(control->SetContrastAuto(true), ECameraError);
  EXPECT_TRUE(control->DeviceFlipVerticalAvailable());
}

// Green is made the drop-out colour, so the filled layer is transparent and only the red line at
// row 10 shows, and only once the overlay is enabled.
TEST_F(ControlFixture, LiveFramesCarryTheOverlayOnlyWhileItIsEnabled) {
  StartLive();
  TOverlayBitmap& overlay = control->OverlayBitmap();
  overlay.SetDropOutColor(0x00FF00);
  overlay.Fill(overlay.DropOutColor());
  overlay.DrawLine(kRed, 0, 10, control->ImageWidth(), 10);

  control->MemorySnapImage();
  EXPECT_EQ(control->SnappedImage().pixel(5, 10), qRgb(10, 20, 5));  // overlay disabled

  overlay.SetEnable(true);
  control->MemorySnapImage();
  const QImage& snap = control->SnappedImage();
  EXPECT_EQ(snap.pixel(5, 10), qRgb(255, 0, 0));
  EXPECT_EQ(snap.pixel(5, 11), qRgb(10, 20, 5));

  // Text lands in its colour near its anchor and nowhere else.
  overlay.Fill(overlay.DropOutColor());
  overlay.SetFontName("Courier New");
  overlay.SetFontSize(20);
  overlay.DrawText(kRed, 100, 50, "[A] Ring: 1");
  const QImage& layer = overlay.Layer();
  int inside = 0, outside = 0;
  for (int y = 0; y < layer.height(); ++y)
    for (int x = 0; x < layer.width(); ++x) {
      // Drop-out pixels are skipped; the mask ignores the alpha byte.
      if ((layer.pixel(x, y) & 0xFFFFFF) == 0x00FF00) continue;
      EXPECT_EQ(layer.pixel(x, y) & 0xFFFFFF, 0xFF0000u);
      (x >= 100 && y >= 50 && y < 100 ? inside : outside)++;
    }
  // The text box counted as inside is x >= 100 and 50 <= y < 100 for text anchored at (100, 50).
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);

  control->LiveStop();
  EXPECT_FALSE(control->LiveVideoRunning());
}

// The snap as a packed bitmap: a 40-byte header, then 24-bit rows bottom-up, padded to 4 bytes.
TEST_F(ControlFixture, TheSnappedFrameBecomesAPackedBitmapAndABitmapFile) {
  control->SetDevice(kSim);
  control->SetVideoFormat("RGB24 (640x480)");
  StartLive();
  control->OverlayBitmap().SetEnable(true);
  control->OverlayBitmap().DrawLine(kRed, 0, 0, 0, 0);  // top left pixel red
  control->MemorySnapImage();

  HGLOBAL block = control->MemoryGetDib();
  ASSERT_NE(block, nullptr);
  const auto* dib = static_cast<const unsigned char*>(GlobalLock(block));
  // 640 * 3 = 1920 is already a multiple of 4, so stride is 1920 and the pixel data is 1920 * 480
  // = 921600 bytes.
  const std::uint32_t stride = (640 * 3 + 3) & ~3u;
  EXPECT_EQ(Le32(dib), 40u);
  EXPECT_EQ(Le32(dib + 4), 640u);
  EXPECT_EQ(Le32(dib + 8), 480u);  // bottom-up
  // Bit count sits at offset 14, after the 4-byte size, width and height and the 2-byte plane
  // count.
  EXPECT_EQ(dib[14], 24);
  EXPECT_EQ(Le32(dib + 20), stride * 480);  // image size filled in
  EXPECT_EQ(Le32(dib + 32), 0u);            // no palette
  EXPECT_EQ(GlobalSize(block), 40 + stride * 480);
  // Rows are stored bottom-up, so image row 0 is the last stored row; bytes are blue, green, red.
  const unsigned char* topLeft = dib + 40 + stride * 479;  // last stored row, BGR
  EXPECT_EQ(topLeft[0], 0);
  EXPECT_EQ(topLeft[2], 255);
  // First stored row is image row 479; column 639 has blue 639 % 256 = 127 from the frame source.
  const unsigned char* bottomRight = dib + 40 + 639 * 3;
  EXPECT_EQ(bottomRight[0], 639 % 256);  // blue
  EXPECT_EQ(bottomRight[1], 20);
  EXPECT_EQ(bottomRight[2], 10);
  GlobalUnlock(block);
  // GlobalFree returns null when the block was freed.
  EXPECT_EQ(GlobalFree(block), nullptr);

  QTemporaryDir dir;
  const QString file = dir.filePath("grab.bmp");
  control->MemorySaveImage(file);
  QImage loaded(file, "BMP");
  ASSERT_FALSE(loaded.isNull());
  EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32), control->SnappedImage());

  // A path in a folder that does not exist makes saving throw.
  EXPECT_THROW(control->MemorySaveImage(dir.filePath("missing/folder/grab.bmp")), ECameraError);
}

// With no frame source the simulated camera draws its own picture, which changes from frame to
// frame at the same size.
TEST_F(ControlFixture, TheTestPictureMovesWithoutAFrameSource) {
  sim->SetFrameSource({});
  StartLive();
  const QImage first = control->DisplayFrame();
  ASSERT_TRUE(RunEventsUntil([&] { return control->DisplayFrame() != first; }));
  EXPECT_EQ(control->DisplayFrame().size(), first.size());
}

TEST(GlobalMemory, BlocksKnowTheirSizeAndStartZeroed) {
  // A 13-byte block: checks that the size is kept exactly and every byte starts at 0.
  HGLOBAL block = GlobalAlloc(13);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 13u);
  const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block));
  for (int i = 0; i < 13; ++i) EXPECT_EQ(bytes[i], 0);
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalSize(nullptr), 0u);
}

}  // namespace
