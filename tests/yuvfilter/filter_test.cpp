// The filter classes from the inside: the answers of their overrides that a graph never shows,
// and the profiler with each "Profiling" value.
#include <gtest/gtest.h>

#include "debugout/debug_output.h"
#include "dshow/filter_graph.h"
#include "dshow/test_graph.h"
#include "media_types.h"
#include "yuvfilter/converter/subtypes.h"
#include "yuvfilter/filter/output_media_type.h"
#include "yuvfilter/filter/prism_transform_filter.h"

namespace prism {
namespace {

using testing::VideoType;

// Each of these stands in as the filter's "Profiling" value source, returning 0, 1, 2 or 4;
// ProfilerOutputsPerValue shows what each of them produces.
std::uint32_t ProfilingOff() { return 0; }
std::uint32_t ProfilingToGraph() { return 1; }
std::uint32_t ProfilingToDebugger() { return 2; }
std::uint32_t ProfilingTimingOnly() { return 4; }

// A filter of the class itself in a graph behind a source of the given type.
struct Rig {
  // The filter is built directly and held by its own non-delegating count, while graph, source and
  // sink come from their Create functions; no pins are connected until ConnectInput and
  // ConnectOutput are called.
  explicit Rig(const CMediaType& input, FrameProfiler::ValueSource profiling = ProfilingOff)
      : graph(FilterGraph::Create()), source(PushSource::Create(input)), filter(new PrismTransformFilter(nullptr, CLSID_PrismYuv, PrismYuvTable(), u"Prism YUV", profiling)), sink(CaptureSink::Create()) {
    filter->NonDelegatingAddRef();
    graph->AddFilter(source, u"source");
    graph->AddFilter(filter, u"filter");
    graph->AddFilter(sink, u"sink");
  }
  // Stops the graph before releasing anything, so no streaming still uses the filter when its last
  // reference goes.
  ~Rig() {
    graph->Stop();
    graph->Release();
    source->Release();
    filter->NonDelegatingRelease();
    sink->Release();
  }
  HRESULT ConnectInput() { return graph->ConnectDirect(source->OutputPin(), filter->InputPin(), nullptr); }
  // With no media type the pins negotiate one between themselves.
  HRESULT ConnectOutput(const AM_MEDIA_TYPE* mt = nullptr) { return graph->ConnectDirect(filter->OutputPin(), sink->InputPin(), mt); }

  FilterGraph* graph;
  PushSource* source;
  PrismTransformFilter* filter;
  CaptureSink* sink;
};

TEST(Filter, GetMediaTypeAnswers) {
  Rig rig(VideoType(kSubtypeUyvy, 16, 4));
  CMediaType mt;
  // The output types derive from the input type, so without an input connection there is nothing
  // to list.
  EXPECT_EQ(rig.filter->GetMediaType(0, &mt), E_UNEXPECTED) << "input not connected";
  ASSERT_EQ(rig.ConnectInput(), S_OK);
  EXPECT_EQ(rig.filter->GetMediaType(-1, &mt), E_INVALIDARG);
  EXPECT_EQ(rig.filter->GetMediaType(0, &mt), S_OK);
  EXPECT_EQ(rig.filter->GetMediaType(99, &mt), VFW_S_NO_MORE_ITEMS);

  Rig mpeg(VideoType(kSubtypeUyvy, 16, 4, FORMAT_MPEGVideo));
  ASSERT_EQ(mpeg.ConnectInput(), S_OK);
  // An MPEG video format block on the input yields no output type at any position.
  for (int position : {0, 1, 5}) EXPECT_EQ(mpeg.filter->GetMediaType(position, &mt), E_UNEXPECTED);
}

TEST(Filter, OutputTypeWithoutSizeHasNoFormat) {
  CMediaType mt;
  // With width 0 no format block is built and the sample size stays 0.
  ASSERT_EQ(BuildOutputMediaType(MEDIASUBTYPE_RGB24, 0, 480, 333333, &mt), S_OK);
  EXPECT_EQ(mt.formattype, GUID_NULL);
  EXPECT_EQ(mt.cbFormat, 0u);
  EXPECT_EQ(mt.lSampleSize, 0u);
  // UYVY is not an output subtype, so no type is built.
  EXPECT_EQ(BuildOutputMediaType(kSubtypeUyvy, 16, 4, 0, &mt), E_FAIL);
  ASSERT_EQ(BuildOutputMediaType(MEDIASUBTYPE_RGB24, 642, -3, 0, &mt), S_OK);
  // 642 pixels of RGB24 take 1926 bytes a line, left unpadded to a 4-byte boundary, times 3 lines;
  // the height keeps its sign.
  EXPECT_EQ(testing::Header(mt).biSizeImage, 1926u * 3) << "lines are not padded";
  EXPECT_EQ(testing::Header(mt).biHeight, -3);
}

TEST(Filter, BufferSizes) {
  {
    Rig rig(VideoType(kSubtypeUyvy, 16, 4));
    ALLOCATOR_PROPERTIES request{0, 0, 1, 0};
    CMemAllocator* allocator = new CMemAllocator;
    allocator->NonDelegatingAddRef();
    // Before the input is connected there is no size to ask for.
    EXPECT_EQ(rig.filter->DecideBufferSize(allocator, &request), E_UNEXPECTED);
    ASSERT_EQ(rig.ConnectInput(), S_OK);
    CMediaType variable = VideoType(MEDIASUBTYPE_RGB32, 16, 4);
    // For a variable-size output the filter asks for one buffer of 100000 bytes.
    variable.SetVariableSize();
    ASSERT_EQ(rig.ConnectOutput(&variable), S_OK);
    ALLOCATOR_PROPERTIES props{};
    ASSERT_EQ(rig.filter->OutputPin()->Allocator()->GetProperties(&props), S_OK);
    EXPECT_EQ(props.cBuffers, 1);
    EXPECT_EQ(props.cbBuffer, 100000);
    allocator->NonDelegatingRelease();
  }
  // The sink's allocator offers either 100 bytes or nothing; 16 by 4 RGB32 needs 256 bytes.
  for (auto [count, bytes] : {std::pair<LONG, LONG>{0, 100}, {0, 0}}) {
    Rig rig(VideoType(kSubtypeUyvy, 16, 4));
    ASSERT_EQ(rig.ConnectInput(), S_OK);
    rig.sink->LimitBuffers(count, bytes);
    const CMediaType out = VideoType(MEDIASUBTYPE_RGB32, 16, 4);
    // A sink allocator granting 100 of the 256 bytes is not used; the filter's own one is.
    ASSERT_EQ(rig.ConnectOutput(&out), S_OK);
    ALLOCATOR_PROPERTIES props{};
    rig.filter->OutputPin()->Allocator()->GetProperties(&props);
    EXPECT_EQ(props.cbBuffer, 256);
  }
  CMemAllocator* stingy = nullptr;
  {
    // DecideBufferSize itself reports the shortfall.
    class Stingy final : public CMemAllocator {
     public:
      // Grants half of each requested buffer size, so the actual size always falls short of the
      // request.
      HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override {
        ALLOCATOR_PROPERTIES less = *request;
        less.cbBuffer /= 2;
        return CMemAllocator::SetProperties(&less, actual);
      }
    };
    stingy = new Stingy;
    stingy->NonDelegatingAddRef();
    Rig rig(VideoType(kSubtypeUyvy, 16, 4));
    ASSERT_EQ(rig.ConnectInput(), S_OK);
    const CMediaType out = VideoType(MEDIASUBTYPE_RGB32, 16, 4);
    ASSERT_EQ(rig.ConnectOutput(&out), S_OK);
    ALLOCATOR_PROPERTIES request{0, 0, 1, 0};
    // Asked for 256 bytes and given 128, DecideBufferSize fails.
    EXPECT_EQ(rig.filter->DecideBufferSize(stingy, &request), E_FAIL);
    stingy->NonDelegatingRelease();
  }
}

// A sample that answers E_FAIL when asked whether it is preroll.
class BrokenPrerollSample final : public IMediaSample {
 public:
  // Passes every call through to inner_ except IsPreroll; AddRef and Release count nothing, since
  // the object lives on the stack and the caller keeps inner_ alive.
  explicit BrokenPrerollSample(IMediaSample* inner) : inner_(inner) {}
  HRESULT QueryInterface(REFIID riid, void** object) override { return inner_->QueryInterface(riid, object); }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetPointer(BYTE** b) override { return inner_->GetPointer(b); }
  LONG GetSize() override { return inner_->GetSize(); }
  HRESULT GetTime(REFERENCE_TIME* s, REFERENCE_TIME* e) override { return inner_->GetTime(s, e); }
  HRESULT SetTime(REFERENCE_TIME* s, REFERENCE_TIME* e) override { return inner_->SetTime(s, e); }
  HRESULT IsSyncPoint() override { return inner_->IsSyncPoint(); }
  HRESULT SetSyncPoint(BOOL v) override { return inner_->SetSyncPoint(v); }
  HRESULT IsPreroll() override { return E_FAIL; }
  HRESULT SetPreroll(BOOL v) override { return inner_->SetPreroll(v); }
  LONG GetActualDataLength() override { return inner_->GetActualDataLength(); }
  HRESULT SetActualDataLength(LONG n) override { return inner_->SetActualDataLength(n); }
  HRESULT GetMediaType(AM_MEDIA_TYPE** mt) override { return inner_->GetMediaType(mt); }
  HRESULT SetMediaType(AM_MEDIA_TYPE* mt) override { return inner_->SetMediaType(mt); }
  HRESULT IsDiscontinuity() override { return inner_->IsDiscontinuity(); }
  HRESULT SetDiscontinuity(BOOL v) override { return inner_->SetDiscontinuity(v); }
  HRESULT GetMediaTime(LONGLONG* s, LONGLONG* e) override { return inner_->GetMediaTime(s, e); }
  HRESULT SetMediaTime(LONGLONG* s, LONGLONG* e) override { return inner_->SetMediaTime(s, e); }

 private:
  IMediaSample* inner_;
};

TEST(Filter, UnexpectedFlagAnswerEndsTransformAfterEarlierCopies) {
  Rig rig(VideoType(kSubtypeUyvy, 16, 2));
  ASSERT_EQ(rig.ConnectInput(), S_OK);
  ASSERT_EQ(rig.ConnectOutput(), S_OK);
  // Pause comes first, since allocators hand out buffers only once committed.
  ASSERT_EQ(rig.graph->Pause(), S_OK);
  IMediaSample* in = nullptr;
  IMediaSample* out = nullptr;
  ASSERT_EQ(rig.source->OutputPin() ? rig.filter->InputPin()->Allocator()->GetBuffer(&in, nullptr, nullptr, 0) : E_FAIL, S_OK);
  ASSERT_EQ(rig.filter->OutputPin()->Allocator()->GetBuffer(&out, nullptr, nullptr, 0), S_OK);
  // Time and sync point set on the input, so the test can see that they reach the output before
  // the preroll query fails.
  REFERENCE_TIME start = 10, stop = 20;
  in->SetTime(&start, &stop);
  in->SetSyncPoint(1);
  BrokenPrerollSample broken(in);
  // The time and the sync point are already copied when the failing answer ends Transform.
  EXPECT_EQ(rig.filter->Transform(&broken, out), E_UNEXPECTED);
  REFERENCE_TIME s = 0, e = 0;
  EXPECT_EQ(out->GetTime(&s, &e), S_OK);
  EXPECT_EQ(s, 10);
  EXPECT_EQ(out->IsSyncPoint(), S_OK);
  // Both buffers go back to their allocators before the rig is destroyed.
  in->Release();
  out->Release();
}

// Each case pushes three 16 by 2 UYVY frames of 64 bytes: value 2 writes one debugger line per
// frame, value 1 adds one statistic to the graph, and values 0 and 4 produce neither.
TEST(Filter, ProfilerOutputsPerValue) {
  struct Case {
    FrameProfiler::ValueSource profiling;
    std::size_t lines;
    LONG statistics;
  };
  const Case cases[] = {{ProfilingOff, 0, 0}, {ProfilingToGraph, 0, 1}, {ProfilingToDebugger, 3, 0}, {ProfilingTimingOnly, 0, 0}};
  for (const Case& c : cases) {
    // Captured debug output accumulates, so each case starts from nothing.
    debugout::Clear();
    Rig rig(VideoType(kSubtypeUyvy, 16, 2), c.profiling);
    ASSERT_EQ(rig.ConnectInput(), S_OK);
    ASSERT_EQ(rig.ConnectOutput(), S_OK);
    ASSERT_EQ(rig.graph->Run(), S_OK);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(rig.source->Push(std::vector<std::uint8_t>(64, 9)), S_OK);
    EXPECT_EQ(debugout::Captured().size(), c.lines) << c.profiling();
    LONG count = 0;
    rig.graph->get_Count(&count);
    EXPECT_EQ(count, c.statistics) << c.profiling();
    // The frame count is expected to equal the number of debugger lines, so only value 2 shows 3.
    EXPECT_EQ(rig.filter->Profiler().frames(), static_cast<std::int64_t>(c.lines));
    rig.graph->Stop();
    rig.graph->Run();
    EXPECT_EQ(rig.filter->Profiler().frames(), 0) << "Run starts the sums again";
  }
}

TEST(Filter, ProfilingTexts) {
  EXPECT_EQ(ProfilingLine(u"Prism YUV", 21, 7, 9, 7), u"Prism YUV : Instance= frame=21, transT=7, midT=9, mid20T=7\n");
  EXPECT_EQ(StatisticName(u"Prism YUV"), u"Prism YUV time per frame in mikroseconds.");
  // A 300-character name cuts both texts to 255 characters.
  const std::u16string long_name(300, u'x');
  EXPECT_EQ(ProfilingLine(long_name.c_str(), 1, 1, 1, 1).size(), 255u);
  EXPECT_EQ(StatisticName(long_name.c_str()).size(), 255u);
  struct Case {
    std::int64_t start, now, frequency, expected;
  };
  // Each case fits (now - start) * 1000000 / frequency: 1000000 ticks at 10000000 a second are
  // 100000 microseconds, and a frequency of 0 gives 0.
  const Case cases[] = {
      {0, 5000, 1000000, 5000},    {100, 1000100, 10000000, 100000}, {0, 5, 1000, 5000},
      {0, 1500, 3, 500000000},     {0, 10, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MicrosecondsBetween(c.start, c.now, c.frequency), c.expected);
}

}  // namespace
}  // namespace prism
