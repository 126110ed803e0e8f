// The live view's cost per 1920 x 1080 camera frame, on each side of the hand-over:
// - the capture thread: decoding a YUYV or MJPEG buffer from V4L2 (or rendering the simulated
//   camera's frame) to the display format, and scaling it for a zoomed display;
// - the user-interface thread: painting one frame with the overlay on the live display, and the
//   overlay redraw that every valid encoder poll runs.
// Peers in the same run: FFmpeg's swscale and libyuv for the conversions and scaling, OpenCV
// for the scaling, libyuv's MJPEG path for the JPEG decode, and the previous design (frames as
// 24-bit RGB, the overlay composited pixel by pixel and the frame converted while painting on
// the user-interface thread) as the baseline. Results and ratios: README.md.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <libyuv.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

extern "C" {
#include <libswscale/swscale.h>
}

#include "app/video/camline_control.h"
#include "app/video/display/camline_display.h"
#include "app/video/display_scaler.h"
#include "app/video/live_overlay.h"
#include "app/video/simulated/simulated_camera.h"
#include "app/video/v4l2/frame_decoder.h"
#include "sim/simulated_station.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A wood-like picture: smooth bands with grain, so JPEG sizes are those of a real scene.
QImage Scene() {
  QImage rgb(kWidth, kHeight, QImage::Format_RGB888);
  SimulatedStation station(1000, 5);
  station.RenderSample(kWidth, kHeight, rgb.bits(), rgb.bytesPerLine());
  return rgb;
}

std::vector<std::uint8_t> YuyvFrame() {
  const QImage scene = Scene().convertToFormat(QImage::Format_RGB32);
  std::vector<std::uint8_t> yuyv(std::size_t(kWidth) * kHeight * 2);
  libyuv::ARGBToYUY2(scene.constBits(), static_cast<int>(scene.bytesPerLine()), yuyv.data(),
                     kWidth * 2, kWidth, kHeight);
  return yuyv;
}

std::vector<std::uint8_t> MjpegFrame() {
  const QImage scene = Scene();
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &mem, &size);
  info.image_width = kWidth;
  info.image_height = kHeight;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);  // what USB cameras send
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uchar*>(scene.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> out(mem, mem + size);
  jpeg_destroy_compress(&info);
  std::free(mem);
  return out;
}

// --- capture thread: decode ------------------------------------------------------------------

void BM_Capture_Yuyv_Xylomet(benchmark::State& state) {
  const auto yuyv = YuyvFrame();
  QImage out;
  for (auto _ : state) {
    DecodeFrame(PixelLayout::YUYV, yuyv.data(), yuyv.size(), kWidth, kHeight, kWidth * 2, out);
    benchmark::DoNotOptimize(out.constBits());
  }
}

void BM_Capture_Yuyv_Swscale(benchmark::State& state) {
  const auto yuyv = YuyvFrame();
  std::vector<std::uint8_t> bgra(std::size_t(kWidth) * kHeight * 4);
  SwsContext* ctx = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUYV422, kWidth, kHeight,
                                   AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
  const std::uint8_t* src[] = {yuyv.data()};
  const int srcStride[] = {kWidth * 2};
  std::uint8_t* dst[] = {bgra.data()};
  const int dstStride[] = {kWidth * 4};
  for (auto _ : state) {
    sws_scale(ctx, src, srcStride, 0, kHeight, dst, dstStride);
    benchmark::DoNotOptimize(bgra.data());
  }
  sws_freeContext(ctx);
}

void BM_Capture_Mjpeg_Xylomet(benchmark::State& state) {
  const auto jpeg = MjpegFrame();
  QImage out;
  for (auto _ : state) {
    DecodeFrame(PixelLayout::MJPEG, jpeg.data(), jpeg.size(), kWidth, kHeight, 0, out);
    benchmark::DoNotOptimize(out.constBits());
  }
  state.counters["jpeg_kB"] = static_cast<double>(jpeg.size()) / 1024.0;
}

void BM_Capture_Mjpeg_Libyuv(benchmark::State& state) {
  const auto jpeg = MjpegFrame();
  std::vector<std::uint8_t> argb(std::size_t(kWidth) * kHeight * 4);
  for (auto _ : state) {
    libyuv::MJPGToARGB(jpeg.data(), jpeg.size(), argb.data(), kWidth * 4, kWidth, kHeight, kWidth,
                       kHeight);
    benchmark::DoNotOptimize(argb.data());
  }
}

// The simulated camera: the sample under the stage rendered and brought to the display format.
void BM_Capture_Simulated_Xylomet(benchmark::State& state) {
  SimulatedStation station(1000, 5);
  TSimulatedCamera camera;
  camera.SetFrameSource([&](int w, int h, std::uint8_t* rgb, std::ptrdiff_t stride) {
    station.RenderSample(w, h, rgb, stride);
  });
  camera.OpenDevice(TSimulatedCamera::kDeviceName);
  camera.SelectVideoFormat(QStringLiteral("RGB24 (1920x1080)"));
  // Frames are made here, on this thread; the camera's own thread is not started.
  QImage last;
  camera.SetFrameRate(7.5f);
  camera.StartStreaming([&](const QImage& f) { last = f; });
  for (auto _ : state) {
    camera.DeliverFrame();
    benchmark::DoNotOptimize(last.constBits());
  }
  camera.StopStreaming();
}

// --- capture thread: scaling for a zoomed display ----------------------------------------------

QImage Frame32() { return Scene().convertToFormat(QImage::Format_RGB32); }

void BM_Scale_Xylomet(benchmark::State& state) {
  const double zoom = static_cast<double>(state.range(0)) / 100.0;
  const QImage frame = Frame32();
  for (auto _ : state) {
    QImage shown = ScaleForDisplay(frame, zoom, QSize(kWidth, kHeight));
    benchmark::DoNotOptimize(shown.constBits());
  }
}

void BM_Scale_OpenCV(benchmark::State& state) {
  const double zoom = static_cast<double>(state.range(0)) / 100.0;
  const QImage frame = Frame32();
  const cv::Mat src(kHeight, kWidth, CV_8UC4, const_cast<uchar*>(frame.constBits()),
                    static_cast<std::size_t>(frame.bytesPerLine()));
  cv::setNumThreads(1);
  const QSize full = ZoomedSize(frame.size(), zoom);
  cv::Mat dst;
  for (auto _ : state) {
    // OpenCV has no "only the visible part": the whole zoomed frame, then the cut.
    cv::resize(src, dst, cv::Size(full.width(), full.height()), 0, 0, cv::INTER_LINEAR);
    cv::Mat shown = dst(cv::Rect(0, 0, std::min(kWidth, full.width()), std::min(kHeight, full.height())));
    benchmark::DoNotOptimize(shown.data);
  }
}

void BM_Scale_Swscale(benchmark::State& state) {
  const double zoom = static_cast<double>(state.range(0)) / 100.0;
  const QImage frame = Frame32();
  const QSize full = ZoomedSize(frame.size(), zoom);
  std::vector<std::uint8_t> out(std::size_t(full.width()) * full.height() * 4);
  SwsContext* ctx = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGRA, full.width(), full.height(),
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  const std::uint8_t* src[] = {frame.constBits()};
  const int srcStride[] = {static_cast<int>(frame.bytesPerLine())};
  std::uint8_t* dst[] = {out.data()};
  const int dstStride[] = {full.width() * 4};
  for (auto _ : state) {
    sws_scale(ctx, src, srcStride, 0, kHeight, dst, dstStride);
    benchmark::DoNotOptimize(out.data());
  }
  sws_freeContext(ctx);
}

// --- user-interface thread -------------------------------------------------------------------

// A control over the simulated camera at 1080p with live video, the overlay and its data string.
struct LiveSetup {
  LiveSetup() : ic(std::make_unique<TSimulatedCamera>()) {
    ic.SetDevice(TSimulatedCamera::kDeviceName);
    ic.SetVideoFormat(QStringLiteral("RGB24 (1920x1080)"));
    ic.SetDeviceFrameRate(7.5f);
    ic.LiveStart();
    ic.OverlayBitmap().SetEnable(true);
    style.Color = 0x0000FF;
    Draw();
  }
  void Draw() {
    DrawOverlay(ic, style, crosshair, 0, 0, false,
                OverlayDataString(QStringLiteral("OAK-17 radius 2"), 41, QStringLiteral("123,45")));
  }
  TCamlineControl ic;
  TOverlayStyle style;
  QPoint crosshair{960, 540};
};

// Each valid encoder poll: the overlay redrawn with the new width.
void BM_UiThread_DrawOverlayPerPoll(benchmark::State& state) {
  LiveSetup live;
  for (auto _ : state) live.Draw();
}

// One frame on the screen: the notice handled and the display painted (frame and overlay) into
// a screen-sized backing store, as the window system's paint does.
void BM_UiThread_PaintFrame_Xylomet(benchmark::State& state) {
  const double zoom = static_cast<double>(state.range(0)) / 100.0;
  LiveSetup live;
  live.ic.SetLiveDisplayZoomFactor(zoom);
  live.ic.SetLiveDisplayDefault(zoom == 1.0);
  TCamlineDisplay display(live.ic);
  display.resize(kWidth, kHeight);
  auto& camera = dynamic_cast<TSimulatedCamera&>(live.ic.Backend());
  camera.DeliverFrame();  // scaled on this thread here; in the program on the capture thread
  QImage backingStore(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    live.Draw();  // a poll per frame on top, as when the stage moves
    display.render(&backingStore);
    benchmark::DoNotOptimize(backingStore.constBits());
  }
}

// The previous design for comparison: a 24-bit frame, the overlay layer composited onto it
// pixel by pixel, drawn (converted) into the backing store, all on the user-interface thread,
// plus the decode that also ran there.
void BM_UiThread_PaintFrame_PreviousDesign(benchmark::State& state) {
  const auto yuyv = YuyvFrame();
  QImage layer(kWidth, kHeight, QImage::Format_RGB32);
  layer.fill(qRgb(0, 255, 0));
  {
    QPainter p(&layer);
    p.setPen(Qt::red);
    p.drawLine(0, 540, kWidth, 540);
    p.drawLine(960, 0, 960, kHeight);
  }
  QImage frame(kWidth, kHeight, QImage::Format_RGB888);
  QImage backingStore(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) {  // the former plain YUYV row loop
      const std::uint8_t* s = yuyv.data() + std::size_t(y) * kWidth * 2;
      uchar* d = frame.scanLine(y);
      for (int x = 0; x < kWidth; x += 2, s += 4, d += 6) {
        const int dd = s[1] - 128, e = s[3] - 128;
        const int r = 409 * e, g = -100 * dd - 208 * e, b = 516 * dd;
        for (int i = 0; i < 2; ++i) {
          const int c = 298 * (s[2 * i] - 16) + 128;
          d[3 * i] = static_cast<uchar>(std::clamp((c + r) >> 8, 0, 255));
          d[3 * i + 1] = static_cast<uchar>(std::clamp((c + g) >> 8, 0, 255));
          d[3 * i + 2] = static_cast<uchar>(std::clamp((c + b) >> 8, 0, 255));
        }
      }
    }
    QImage display = frame;
    for (int y = 0; y < kHeight; ++y) {
      const auto* src = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
      uchar* dst = display.scanLine(y);
      for (int x = 0; x < kWidth; ++x) {
        const QRgb p = src[x] & 0xFFFFFF;
        if (p == 0x00FF00) continue;
        dst[3 * x] = static_cast<uchar>(qRed(p));
        dst[3 * x + 1] = static_cast<uchar>(qGreen(p));
        dst[3 * x + 2] = static_cast<uchar>(qBlue(p));
      }
    }
    QPainter painter(&backingStore);
    painter.drawImage(QPoint(0, 0), display);
    benchmark::DoNotOptimize(backingStore.constBits());
  }
}

BENCHMARK(BM_Capture_Yuyv_Xylomet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Capture_Yuyv_Swscale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Capture_Mjpeg_Xylomet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Capture_Mjpeg_Libyuv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Capture_Simulated_Xylomet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scale_Xylomet)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scale_OpenCV)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scale_Swscale)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiThread_DrawOverlayPerPoll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiThread_PaintFrame_Xylomet)->Arg(100)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiThread_PaintFrame_PreviousDesign)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
