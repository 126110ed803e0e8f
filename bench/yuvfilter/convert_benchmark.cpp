// Every pair of both tables at every level, at 640x480 and 1920x1080, beside the peers that do
// the same conversion in one call (libyuv, FFmpeg swscale, OpenCV) and a plain memory copy of
// the larger of the two frames, all in the same run. Frames are 64-byte aligned. Our routines get
// the height sign that keeps the source's line order (a top-down RGB bitmap has a negative
// height), since the peers convert top line to top line too.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}
#include <libyuv.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "yuvfilter/converter/conversion_table.h"
#include "yuvfilter/converter/levels.h"
#include "yuvfilter/converter/subtypes.h"

namespace {

using namespace prism;

struct Frame {
  // The allocation is rounded up to a multiple of 64, as aligned_alloc requires, plus 64 spare
  // bytes: n = 614464 gives 614464 + 64; only the first n bytes are filled, from an mt19937 with
  // seed 1 so every run sees the same data.
  explicit Frame(std::size_t n) : bytes(n), data(static_cast<std::uint8_t*>(std::aligned_alloc(64, (n + 63) / 64 * 64 + 64)), std::free) {
    std::mt19937 rng(1);
    for (std::size_t i = 0; i < n; ++i) data.get()[i] = static_cast<std::uint8_t>(rng());
  }
  std::size_t bytes;
  std::unique_ptr<std::uint8_t, decltype(&std::free)> data;
  std::uint8_t* get() const { return data.get(); }
};

struct Buffers {
  // Both frames get 64 bytes more than the format needs; RegisterAll subtracts those again when it
  // computes the bytes processed.
  Buffers(Input in, Output out, int w, int h)
      : src(InputFrameBytes(in, out, static_cast<std::size_t>(w), static_cast<std::size_t>(h)) + 64),
        dst(OutputFrameBytes(out, static_cast<std::size_t>(w), static_cast<std::size_t>(h)) + 64) {}
  Frame src, dst;
};

using Job = std::function<void()>;

// ---- peers ---------------------------------------------------------------------------------------

int SwsInput(Input in) {
  // Inputs that fall to the default make SwscaleJob return an empty job, so no swscale benchmark
  // is registered for them.
  switch (in) {
    case Input::Uyvy: return AV_PIX_FMT_UYVY422;
    case Input::Yuy2: return AV_PIX_FMT_YUYV422;
    case Input::Iyu1: return AV_PIX_FMT_UYYVYY411;
    case Input::I420: return AV_PIX_FMT_YUV420P;
    case Input::Yvu9: return AV_PIX_FMT_YUV410P;
    case Input::Y800: return AV_PIX_FMT_GRAY8;
    case Input::Ygb0: return AV_PIX_FMT_GRAY16BE;
    case Input::Ygb1: return AV_PIX_FMT_GRAY10BE;
    case Input::Rgb32: return AV_PIX_FMT_BGRA;
    case Input::Rgb24: return AV_PIX_FMT_BGR24;
    default: return AV_PIX_FMT_NONE;  // IYU2 has no FFmpeg pixel format
  }
}

// Every output not listed, such as Y800 and Rgb8, is converted to 8-bit grey.
int SwsOutput(Output out) {
  switch (out) {
    case Output::Rgb32: return AV_PIX_FMT_BGRA;
    case Output::Rgb24: return AV_PIX_FMT_BGR24;
    case Output::Rgb565: return AV_PIX_FMT_RGB565LE;
    case Output::Rgb555: return AV_PIX_FMT_RGB555LE;
    default: return AV_PIX_FMT_GRAY8;
  }
}

// Returns an empty job when the input has no FFmpeg format or no context can be built; the
// shared_ptr frees the context when the last copy of the job is destroyed.
Job SwscaleJob(Input in, Output out, int w, int h, std::shared_ptr<Buffers> b) {
  const int sf = SwsInput(in), df = SwsOutput(out);
  if (sf == AV_PIX_FMT_NONE) return {};
  SwsContext* ctx = sws_getContext(w, h, static_cast<AVPixelFormat>(sf), w, h, static_cast<AVPixelFormat>(df), SWS_POINT,
                                   nullptr, nullptr, nullptr);
  if (!ctx) return {};
  std::shared_ptr<SwsContext> holder(ctx, sws_freeContext);
  return [holder, in, out, w, h, b] {
    const std::uint8_t* planes[3] = {b->src.get(), nullptr, nullptr};
    // Packed inputs use width times bits per pixel over eight, e.g. 16-bit UYVY at 640 wide gives
    // 1280 bytes per line.
    int strides[3] = {static_cast<int>(w * InputBitsPerPixel(in) / 8), 0, 0};
    if (InputIsPlanar(in)) {
      // Planar chroma is subsampled by d in both directions: Yvu9 at 640x480 has 160x120 chroma
      // planes at offsets 307200 and 326400.
      const int d = in == Input::I420 ? 2 : 4;
      strides[0] = w, strides[1] = strides[2] = w / d;
      planes[1] = b->src.get() + w * h;
      planes[2] = planes[1] + (w / d) * ((h + d - 1) / d);
      // For Yvu9 the two chroma planes are exchanged, so the plane right after luma is passed to
      // swscale as V.
      if (in == Input::Yvu9) std::swap(planes[1], planes[2]);
    }
    std::uint8_t* dplanes[1] = {b->dst.get()};
    const int dstride[1] = {static_cast<int>(w * OutputBytesPerPixel(out))};
    sws_scale(holder.get(), planes, strides, 0, h, dplanes, dstride);
  };
}

Job LibyuvJob(Input in, Output out, int w, int h, std::shared_ptr<Buffers> b) {
  std::uint8_t* s = b->src.get();
  std::uint8_t* d = b->dst.get();
  // The chroma pointers are computed for every pair but used only by the I420 conversions: at
  // 1920x1080 they sit at 2,073,600 and 2,592,000.
  const int cw = w / 2;
  std::uint8_t* u = s + w * h;
  std::uint8_t* v = u + cw * (h / 2);
  using P = std::pair<Input, Output>;
  const P pair{in, out};
  if (pair == P{Input::Uyvy, Output::Rgb32}) return [=] { libyuv::UYVYToARGB(s, w * 2, d, w * 4, w, h); };
  if (pair == P{Input::Yuy2, Output::Rgb32}) return [=] { libyuv::YUY2ToARGB(s, w * 2, d, w * 4, w, h); };
  if (pair == P{Input::I420, Output::Rgb32}) return [=] { libyuv::I420ToARGB(s, w, u, cw, v, cw, d, w * 4, w, h); };
  if (pair == P{Input::I420, Output::Rgb24}) return [=] { libyuv::I420ToRGB24(s, w, u, cw, v, cw, d, w * 3, w, h); };
  if (pair == P{Input::I420, Output::Rgb565}) return [=] { libyuv::I420ToRGB565(s, w, u, cw, v, cw, d, w * 2, w, h); };
  if (pair == P{Input::I420, Output::Rgb555}) return [=] { libyuv::I420ToARGB1555(s, w, u, cw, v, cw, d, w * 2, w, h); };
  // These grey pairs copy only the first w × h bytes, the luma plane, treating Rgb8 like Y800 as
  // one byte per pixel.
  if (pair == P{Input::I420, Output::Y800} || pair == P{Input::I420, Output::Rgb8} || pair == P{Input::Y800, Output::Rgb8})
    return [=] { libyuv::I400ToI400(s, w, d, w, w, h); };
  if (pair == P{Input::Y800, Output::Rgb32}) return [=] { libyuv::I400ToARGB(s, w, d, w * 4, w, h); };
  if (pair == P{Input::Rgb32, Output::Y800} || pair == P{Input::Rgb32, Output::Rgb8})
    return [=] { libyuv::ARGBToJ400(s, w * 4, d, w, w, h); };
  if (pair == P{Input::Rgb24, Output::Y800} || pair == P{Input::Rgb24, Output::Rgb8})
    return [=] { libyuv::RGB24ToJ400(s, w * 3, d, w, w, h); };
  // Any pair not listed gets an empty job and no libyuv benchmark.
  return {};
}

Job OpencvJob(Input in, Output out, int w, int h, std::shared_ptr<Buffers> b) {
  struct Code {
    Input in;
    Output out;
    int code;
  };
  const bool grey = OutputIsGrey(out);
  // Pairs absent from this table get an empty job and no OpenCV benchmark.
  const Code codes[] = {
      {Input::Uyvy, Output::Rgb32, cv::COLOR_YUV2BGRA_UYVY}, {Input::Uyvy, Output::Rgb24, cv::COLOR_YUV2BGR_UYVY},
      {Input::Uyvy, Output::Y800, cv::COLOR_YUV2GRAY_UYVY},  {Input::Uyvy, Output::Rgb8, cv::COLOR_YUV2GRAY_UYVY},
      {Input::Yuy2, Output::Rgb32, cv::COLOR_YUV2BGRA_YUY2}, {Input::Yuy2, Output::Rgb24, cv::COLOR_YUV2BGR_YUY2},
      {Input::Yuy2, Output::Y800, cv::COLOR_YUV2GRAY_YUY2},  {Input::Yuy2, Output::Rgb8, cv::COLOR_YUV2GRAY_YUY2},
      {Input::I420, Output::Rgb32, cv::COLOR_YUV2BGRA_I420}, {Input::I420, Output::Rgb24, cv::COLOR_YUV2BGR_I420},
      {Input::I420, Output::Y800, cv::COLOR_YUV2GRAY_I420},  {Input::I420, Output::Rgb8, cv::COLOR_YUV2GRAY_I420},
      {Input::Y800, Output::Rgb32, cv::COLOR_GRAY2BGRA},     {Input::Y800, Output::Rgb24, cv::COLOR_GRAY2BGR},
      {Input::Y800, Output::Rgb565, cv::COLOR_GRAY2BGR565},  {Input::Y800, Output::Rgb555, cv::COLOR_GRAY2BGR555},
      {Input::Rgb32, Output::Y800, cv::COLOR_BGRA2GRAY},     {Input::Rgb32, Output::Rgb8, cv::COLOR_BGRA2GRAY},
      {Input::Rgb24, Output::Y800, cv::COLOR_BGR2GRAY},      {Input::Rgb24, Output::Rgb8, cv::COLOR_BGR2GRAY},
  };
  for (const Code& c : codes)
    if (c.in == in && c.out == out) {
      const bool i420 = in == Input::I420;
      const int src_type = in == Input::Uyvy || in == Input::Yuy2 ? CV_8UC2
                           : in == Input::Rgb32                   ? CV_8UC4
                           : in == Input::Rgb24                   ? CV_8UC3
                                                                  : CV_8UC1;
      // Grey outputs take one channel, 32-bit four, 24-bit three, and every other output two, for
      // the 16-bit 565 and 555 formats.
      const int dst_type = grey ? CV_8UC1 : out == Output::Rgb32 ? CV_8UC4 : out == Output::Rgb24 ? CV_8UC3 : CV_8UC2;
      // OpenCV takes I420 as one single-channel image of all three planes stacked, so 480 lines
      // become 720 rows.
      auto src = std::make_shared<cv::Mat>(i420 ? h * 3 / 2 : h, w, src_type, b->src.get());
      auto dst = std::make_shared<cv::Mat>(h, w, dst_type, b->dst.get());
      const int code = c.code;
      // The job holds b as well as both Mats, so the frames the Mats point into live as long as
      // the job does.
      return [src, dst, code, b] { cv::cvtColor(*src, *dst, code); };
    }
  return {};
}

void Run(benchmark::State& state, const Job& job, double bytes) {
  for (auto _ : state) {
    job();
    // ClobberMemory after each call keeps the compiler from treating the destination writes as
    // unused.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * static_cast<double>(state.iterations())));
}

void RegisterAll() {
  // OpenCV is limited to one thread so it competes on equal terms with the single-threaded
  // routines.
  cv::setNumThreads(1);
  const int sizes[][2] = {{640, 480}, {1920, 1080}};
  for (const ConversionTable* table : {&PrismYuvTable(), &RgbTransformTable()})
    for (const InputEntry& ie : table->inputs)
      for (const OutputEntry& oe : ie.outputs)
        for (const auto& size : sizes) {
          const int w = size[0], h = size[1];
          // Names read input->output/WxH, followed by /prism_L<level> or the peer's name.
          const std::string pair = std::string(InputName(ie.format)) + "->" + OutputName(oe.format) + "/" +
                                   std::to_string(w) + "x" + std::to_string(h);
          auto buffers = std::make_shared<Buffers>(ie.format, oe.format, w, h);
          // The larger of the two frames, without its 64 spare bytes, is the byte count for every
          // benchmark of this pair and size.
          const double bytes = static_cast<double>(std::max(buffers->src.bytes, buffers->dst.bytes) - 64);
          for (int level = 0; level <= ProcessorLevel(); ++level) {
            const ConversionVariant& v = oe.variants[level];
            // A level is skipped when it has no routine or the width is not a multiple of its
            // width_multiple; a variant needing 384 would run at 1920 but not at 640.
            if (!v.routine || static_cast<std::uint32_t>(w) % v.width_multiple) continue;
            const FrameRoutine routine = v.routine;
            // The height is positive when the input and output report the same top-first order and
            // negative otherwise.
            const int signed_h = InputTopFirst(ie.format) == OutputTopFirst(oe.format, h) ? h : -h;
            benchmark::RegisterBenchmark((pair + "/prism_L" + std::to_string(level)).c_str(), [=](benchmark::State& s) {
              Run(s, [=] { routine(buffers->src.get(), buffers->dst.get(), w, signed_h); }, bytes);
            });
          }
          const std::pair<const char*, Job> peers[] = {
              {"libyuv", LibyuvJob(ie.format, oe.format, w, h, buffers)},
              {"swscale", SwscaleJob(ie.format, oe.format, w, h, buffers)},
              {"opencv", OpencvJob(ie.format, oe.format, w, h, buffers)},
          };
          for (const auto& [name, job] : peers)
            if (job) benchmark::RegisterBenchmark((pair + "/" + name).c_str(), [=](benchmark::State& s) { Run(s, job, bytes); });
          // Two fresh frames of the counted size give the memory-copy baseline for the same pair
          // and size.
          auto copy = std::make_shared<Frame>(static_cast<std::size_t>(bytes));
          auto target = std::make_shared<Frame>(static_cast<std::size_t>(bytes));
          benchmark::RegisterBenchmark((pair + "/memcpy").c_str(), [=](benchmark::State& s) {
            Run(s, [=] { std::memcpy(target->get(), copy->get(), copy->bytes); }, bytes);
          });
        }
}

}  // namespace

int main(int argc, char** argv) {
  // Every benchmark is registered at run time, so this must happen before RunSpecifiedBenchmarks
  // for the filter to see them.
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
