// Each filter of corefilters.ftf (loaded through the class library's loader, driven through
// processFrame as the host drives it) beside the best peer doing the same work in the same run.
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <cstring>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>

#include "com/task_allocator.h"
#include "com/variant.h"
#include "grablib/filter_module.h"
#include "grablib/grablib.h"
#include "grablib/memory_frame.h"

namespace {

using GrabLib::FrameTypeInfo;
using GrabLib::MemoryFrame;

// Opens the filter module on the first call and keeps it for the whole run, so every Filter below
// creates its filter from one shared loaded module. The function-local static is initialised once;
// if opening fails, the loader's message is thrown as a runtime_error and the static stays
// uninitialised.
GrabLib::FilterModule& module() {
  static std::unique_ptr<GrabLib::FilterModule> loaded = [] {
    std::string error;
    auto m = GrabLib::FilterModule::open(COREFILTERS_MODULE_PATH, error);
    if (!m) throw std::runtime_error(error);
    return m;
  }();
  return *loaded;
}

// Wraps one filter created by name from the module's factory. Use it in this order: construct, set
// parameters, start, then processFrame on the frames; the destructor ends the stream.
struct Filter {
  explicit Filter(const char16_t* name) : filter(module().factory().createFilter(name)) {
    void* view = nullptr;
    // params is the same filter seen through IParameterCtrl, and set() goes through it.
    filter->QueryInterface(IID_IParameterCtrl, &view);
    params = static_cast<GrabLib::IParameterCtrl*>(view);
  }
  // stopStream runs while the reference is still held, before Release gives it up.
  ~Filter() {
    filter->stopStream();
    filter->Release();
  }
  // Wraps the value in a VT_I4 VARIANT and hands it to the filter by parameter name. RotateFlip
  // passes its bool flipH here, which converts to 0 or 1.
  void set(const char16_t* name, std::int32_t value) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    params->setValue(name, &v);
  }
  // Negotiates the output type of `subtype` (or the first offered) and starts the stream.
  FrameTypeInfo start(const FrameTypeInfo& input, const GUID* subtype = nullptr) {
    // listOutputTypes returns an array it allocated together with its count. The first entry is
    // the default, and it is replaced by the last entry whose subtype matches the requested one,
    // so with no match or no request the first offered type is used.
    FrameTypeInfo* types = nullptr;
    std::uint32_t count = 0;
    filter->listOutputTypes(&input, &types, &count);
    FrameTypeInfo output = types[0];
    for (std::uint32_t i = 0; i < count; ++i)
      if (subtype && types[i].subtype == *subtype) output = types[i];
    // The array comes from the task allocator, so it is freed with CoTaskMemFree.
    CoTaskMemFree(types);
    // A type offered with bufferSize 0 gets its size computed here, so a MemoryFrame built from
    // the returned type has room for the output.
    if (output.bufferSize == 0) output.bufferSize = GrabLib::calcRequiredBuffersize(output);
    filter->startStream(&input, &output);
    return output;
  }
  FrameFilter* filter;
  GrabLib::IParameterCtrl* params;
};

// The fixed seed 1 gives every benchmark and every run the same bytes; each byte is the low 8 bits
// of one mt19937 output.
MemoryFrame randomFrame(const FrameTypeInfo& type) {
  MemoryFrame frame(type);
  std::mt19937 random(1);
  for (auto& b : frame.bytes()) b = static_cast<std::uint8_t>(random());
  return frame;
}

// bufferSize starts at 0 and is then computed from the subtype and dimensions.
FrameTypeInfo typeOf(const GUID& subtype, int width, int height) {
  FrameTypeInfo t{subtype, width, height, 0};
  t.bufferSize = GrabLib::calcRequiredBuffersize(t);
  return t;
}

// Counts width × height pixels per iteration, so the reported items per second are pixels per
// second; 1920×1080 counts 2,073,600 per frame. Roi and MemoryCopyRows pass the cropped size, so
// their rates count only the pixels they deliver.
void setPixels(benchmark::State& state, int width, int height) {
  state.SetItemsProcessed(state.iterations() * std::int64_t(width) * height);
}

// Every benchmark runs at two sizes, read back as state.range(0) for width and state.range(1) for
// height, timed in wall-clock milliseconds.
#define SIZES ->Args({1920, 1080})->Args({2592, 1944})->Unit(benchmark::kMillisecond)->UseRealTime()

// DeBayer: Mode 1 bilinear and 2 edge sensing against OpenCV's bilinear and edge-aware.
void DeBayer(benchmark::State& state, int mode, const GUID& output = GrabLib::MEDIASUBTYPE_RGB24) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Filter f(u"DeBayer");
  f.set(u"Mode", mode);
  FrameTypeInfo input = typeOf(GrabLib::MEDIASUBTYPE_BY8, w, h);
  MemoryFrame in = randomFrame(input);
  // out is sized from the negotiated output type: RGB24 by default, RGB32 when the caller asks for
  // it.
  MemoryFrame out(f.start(input, &output));
  for (auto _ : state) benchmark::DoNotOptimize(f.filter->processFrame(&in, &out));
  setPixels(state, w, h);
}
void DeBayerNearest(benchmark::State& s) { DeBayer(s, 0); }
void DeBayerBilinear(benchmark::State& s) { DeBayer(s, 1); }
void DeBayerEdgeSensing(benchmark::State& s) { DeBayer(s, 2); }
void DeBayerBilinearRgb32(benchmark::State& s) { DeBayer(s, 1, GrabLib::MEDIASUBTYPE_RGB32); }
BENCHMARK(DeBayerNearest) SIZES;
BENCHMARK(DeBayerBilinearRgb32) SIZES;
BENCHMARK(DeBayerBilinear) SIZES;
BENCHMARK(DeBayerEdgeSensing) SIZES;

// OpenCV splits the conversion over its worker threads (one per core); the filter works on the
// host's streaming thread alone, so the one-thread runs are the same work on the same means.
// BGRA output is the peer of RGB32.
void OpenCvBayer(benchmark::State& state, int code, int channels, bool oneThread) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  MemoryFrame in = randomFrame(typeOf(GrabLib::MEDIASUBTYPE_BY8, w, h));
  // src wraps the random frame's bytes without copying them. dst is allocated up front with the
  // right size and type, so cvtColor can reuse it and the loop measures no allocation.
  cv::Mat src(h, w, CV_8UC1, in.bytes().data()), dst(h, w, CV_8UC(channels), cv::Scalar::all(0));
  // The previous thread count is saved and restored after the loop, so the one-thread runs do not
  // limit the OpenCV benchmarks that run after them.
  const int threads = cv::getNumThreads();
  if (oneThread) cv::setNumThreads(1);
  for (auto _ : state) cv::cvtColor(src, dst, code);
  cv::setNumThreads(threads);
  setPixels(state, w, h);
}
void OpenCvBayerBilinear(benchmark::State& s) { OpenCvBayer(s, cv::COLOR_BayerBG2BGR, 3, false); }
void OpenCvBayerEdgeAware(benchmark::State& s) { OpenCvBayer(s, cv::COLOR_BayerBG2BGR_EA, 3, false); }
void OpenCvBayerBilinearBgra(benchmark::State& s) { OpenCvBayer(s, cv::COLOR_BayerBG2BGRA, 4, false); }
void OpenCvBayerBilinearOneThread(benchmark::State& s) { OpenCvBayer(s, cv::COLOR_BayerBG2BGR, 3, true); }
void OpenCvBayerEdgeAwareOneThread(benchmark::State& s) { OpenCvBayer(s, cv::COLOR_BayerBG2BGR_EA, 3, true); }
void OpenCvBayerBilinearBgraOneThread(benchmark::State& s) { OpenCvBayer(s, cv::COLOR_BayerBG2BGRA, 4, true); }
BENCHMARK(OpenCvBayerBilinear) SIZES;
BENCHMARK(OpenCvBayerEdgeAware) SIZES;
BENCHMARK(OpenCvBayerBilinearBgra) SIZES;
BENCHMARK(OpenCvBayerBilinearOneThread) SIZES;
BENCHMARK(OpenCvBayerEdgeAwareOneThread) SIZES;
BENCHMARK(OpenCvBayerBilinearBgraOneThread) SIZES;

// Bayer to Y800 and a plain memory copy of the same frame.
void BayerToY800(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Filter f(u"Bayer to Y800");
  FrameTypeInfo input = typeOf(GrabLib::MEDIASUBTYPE_BY8, w, h);
  MemoryFrame in = randomFrame(input);
  MemoryFrame out(f.start(input));
  for (auto _ : state) benchmark::DoNotOptimize(f.filter->processFrame(&in, &out));
  setPixels(state, w, h);
}
BENCHMARK(BayerToY800) SIZES;

// One byte per pixel, the size of a BY8 frame. ClobberMemory makes the copied bytes count as
// observed, so the memcpy is not optimised away.
void MemoryCopy8(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<std::uint8_t> a(std::size_t(w) * h, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::ClobberMemory();
  }
  setPixels(state, w, h);
}
BENCHMARK(MemoryCopy8) SIZES;

// Rotate Flip: a quarter turn and a mirror of 8-bit and 32-bit frames.
void RotateFlip(benchmark::State& state, const GUID& subtype, int angle, bool flipH) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Filter f(u"Rotate Flip");
  f.set(u"Rotation Angle", angle);
  // The bool becomes 0 or 1 on its way into the VT_I4 value.
  f.set(u"Flip H", flipH);
  FrameTypeInfo input = typeOf(subtype, w, h);
  MemoryFrame in = randomFrame(input);
  MemoryFrame out(f.start(input));
  for (auto _ : state) benchmark::DoNotOptimize(f.filter->processFrame(&in, &out));
  setPixels(state, w, h);
}
void RotateFlip90Grey(benchmark::State& s) { RotateFlip(s, GrabLib::MEDIASUBTYPE_Y800, 90, false); }
void RotateFlip90Rgb32(benchmark::State& s) { RotateFlip(s, GrabLib::MEDIASUBTYPE_RGB32, 90, false); }
void RotateFlipMirrorGrey(benchmark::State& s) { RotateFlip(s, GrabLib::MEDIASUBTYPE_Y800, 0, true); }
void RotateFlipMirrorRgb32(benchmark::State& s) { RotateFlip(s, GrabLib::MEDIASUBTYPE_RGB32, 0, true); }
BENCHMARK(RotateFlip90Grey) SIZES;
BENCHMARK(RotateFlip90Rgb32) SIZES;
BENCHMARK(RotateFlipMirrorGrey) SIZES;
BENCHMARK(RotateFlipMirrorRgb32) SIZES;

void LibyuvRotate90Grey(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<std::uint8_t> a(std::size_t(w) * h, 1), b(a.size());
  // After a quarter turn the destination is h pixels wide, so its stride is h. The ARGB version
  // multiplies both strides by 4 bytes per pixel.
  for (auto _ : state) libyuv::RotatePlane(a.data(), w, b.data(), h, w, h, libyuv::kRotate90);
  setPixels(state, w, h);
}
void LibyuvRotate90Argb(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<std::uint8_t> a(std::size_t(w) * h * 4, 1), b(a.size());
  for (auto _ : state) libyuv::ARGBRotate(a.data(), w * 4, b.data(), h * 4, w, h, libyuv::kRotate90);
  setPixels(state, w, h);
}
void LibyuvMirrorGrey(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<std::uint8_t> a(std::size_t(w) * h, 1), b(a.size());
  // A mirror keeps the dimensions, so source and destination share the stride w.
  for (auto _ : state) libyuv::MirrorPlane(a.data(), w, b.data(), w, w, h);
  setPixels(state, w, h);
}
void LibyuvMirrorArgb(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<std::uint8_t> a(std::size_t(w) * h * 4, 1), b(a.size());
  for (auto _ : state) libyuv::ARGBMirror(a.data(), w * 4, b.data(), w * 4, w, h);
  setPixels(state, w, h);
}
BENCHMARK(LibyuvRotate90Grey) SIZES;
BENCHMARK(LibyuvRotate90Argb) SIZES;
BENCHMARK(LibyuvMirrorGrey) SIZES;
BENCHMARK(LibyuvMirrorArgb) SIZES;

void OpenCv(benchmark::State& state, int type, bool rotate) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  // dst starts empty: the first iteration allocates it, and later iterations reuse it because the
  // size and type stay the same.
  cv::Mat src(h, w, type, cv::Scalar::all(1)), dst;
  for (auto _ : state) {
    if (rotate) cv::rotate(src, dst, cv::ROTATE_90_CLOCKWISE);
    else cv::flip(src, dst, 1);
  }
  setPixels(state, w, h);
}
void OpenCvRotate90Grey(benchmark::State& s) { OpenCv(s, CV_8UC1, true); }
void OpenCvRotate90Argb(benchmark::State& s) { OpenCv(s, CV_8UC4, true); }
void OpenCvMirrorGrey(benchmark::State& s) { OpenCv(s, CV_8UC1, false); }
void OpenCvMirrorArgb(benchmark::State& s) { OpenCv(s, CV_8UC4, false); }
BENCHMARK(OpenCvRotate90Grey) SIZES;
BENCHMARK(OpenCvRotate90Argb) SIZES;
BENCHMARK(OpenCvMirrorGrey) SIZES;
BENCHMARK(OpenCvMirrorArgb) SIZES;

// DeNoise level 2: one delivered picture per four RGB24 frames, per frame.
void DeNoise(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Filter f(u"DeNoise");
  FrameTypeInfo input = typeOf(GrabLib::MEDIASUBTYPE_RGB24, w, h);
  MemoryFrame in = randomFrame(input);
  MemoryFrame out(f.start(input));
  for (auto _ : state) benchmark::DoNotOptimize(f.filter->processFrame(&in, &out));
  setPixels(state, w, h);
}
BENCHMARK(DeNoise) SIZES;

void OpenCvAccumulateAndScale(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  cv::Mat src(h, w, CV_8UC3, cv::Scalar::all(7)), sum(h, w, CV_16UC3, cv::Scalar::all(0)), dst(h, w, CV_8UC3);
  int count = 0;
  for (auto _ : state) {
    // Frames 1 to 3 only add; the fourth also converts, clears and resets count to 0. The timing
    // therefore averages over the cheap and the costly frames.
    if (++count < 4) {
      cv::add(sum, src, sum, cv::noArray(), CV_16U);
    } else {
      cv::add(sum, src, sum, cv::noArray(), CV_16U);
      sum.convertTo(dst, CV_8U, 0.25);
      sum.setTo(cv::Scalar::all(0));
      count = 0;
    }
  }
  setPixels(state, w, h);
}
BENCHMARK(OpenCvAccumulateAndScale) SIZES;

// ROI: the centre two thirds of an RGB24 frame, against copying the same rows with memcpy.
void Roi(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Filter f(u"ROI");
  // Integer division gives the centre crop. For 1920×1080 the crop starts at left 320 and top 180
  // and is 1280×720.
  f.set(u"Left", w / 6);
  f.set(u"Top", h / 6);
  f.set(u"Width", w * 2 / 3);
  f.set(u"Height", h * 2 / 3);
  FrameTypeInfo input = typeOf(GrabLib::MEDIASUBTYPE_RGB24, w, h);
  MemoryFrame in = randomFrame(input);
  // The negotiated output keeps its size, so the pixel rate below counts the cropped frame.
  FrameTypeInfo output = f.start(input);
  MemoryFrame out(output);
  for (auto _ : state) benchmark::DoNotOptimize(f.filter->processFrame(&in, &out));
  setPixels(state, output.width, output.height);
}
BENCHMARK(Roi) SIZES;

void MemoryCopyRows(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  // Uses the same crop as the ROI filter. Destination row y comes from source row y + h/6,
  // starting at column w/6, at 3 bytes per pixel; at 1920 wide each row copies 3840 bytes.
  int cw = w * 2 / 3, ch = h * 2 / 3;
  std::vector<std::uint8_t> a(std::size_t(w) * h * 3, 1), b(std::size_t(cw) * ch * 3);
  for (auto _ : state) {
    for (int y = 0; y < ch; ++y)
      std::memcpy(b.data() + std::size_t(y) * cw * 3, a.data() + (std::size_t(y + h / 6) * w + w / 6) * 3, std::size_t(cw) * 3);
    benchmark::ClobberMemory();
  }
  setPixels(state, cw, ch);
}
BENCHMARK(MemoryCopyRows) SIZES;

}  // namespace

// BENCHMARK_MAIN supplies main(), which parses the benchmark flags and runs every benchmark
// registered above.
BENCHMARK_MAIN();
