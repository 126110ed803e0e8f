// The DirectShow stand-in's own rules: media-type ownership, format-block headers, samples,
// allocator properties, connection in a graph, the mapper's store and the graph's statistics.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "com/task_allocator.h"
#include "dshow/filter_graph.h"
#include "dshow/filter_mapper.h"
#include "dshow/test_graph.h"
#include "registry/registry.h"

namespace {

// Builds a UYVY video type with the given format GUID. A format block is allocated only when block
// is non-zero, so block 0 leaves none.
CMediaType Video(const GUID& format, ULONG block) {
  CMediaType mt(MEDIATYPE_Video);
  mt.subtype = FourccGuid("UYVY");
  mt.formattype = format;
  if (block) mt.AllocFormatBuffer(block);
  return mt;
}

// Compares outstanding task-allocator blocks before and after the scope. Copies, the
// CreateMediaType copy and both assignments must each free exactly what they took.
TEST(MediaType, CopiesOwnTheirFormatBlocks) {
  const long before = TaskAllocatorOutstandingBlocks();
  {
    CMediaType a = Video(FORMAT_VideoInfo, 88);
    // Marks a byte so the copies can be seen to carry the block's contents, not just its size.
    a.pbFormat[48] = 40;
    CMediaType b = a;
    EXPECT_NE(a.pbFormat, b.pbFormat);
    EXPECT_TRUE(a == b);
    AM_MEDIA_TYPE* c = CreateMediaType(&a);
    EXPECT_EQ(c->pbFormat[48], 40);
    DeleteMediaType(c);
    b = a;
    // Self-assignment must neither free the block nor leak a second one; the final count catches
    // either.
    b = b;
  }
  EXPECT_EQ(TaskAllocatorOutstandingBlocks(), before);
}

TEST(MediaType, BitmapHeaderOffsets) {
  struct Case {
    GUID format;
    ULONG block;
    int offset;  // -1: no header
  };
  // The header follows 48 bytes of VideoInfo-style data, or 72 for VideoInfo2-style. A 40-byte
  // BITMAPINFOHEADER therefore needs blocks of 88 and 112. 87 or 100 bytes is too short, and an
  // unrecognised format gives null whatever its size.
  const Case cases[] = {
      {FORMAT_VideoInfo, 88, 48},  {FORMAT_MPEGVideo, 88, 48},  {FORMAT_VideoInfo2, 112, 72},
      {FORMAT_MPEG2Video, 112, 72}, {FORMAT_None, 0, -1},       {GUID_NULL, 88, -1},
      {FORMAT_VideoInfo, 87, -1},   {FORMAT_VideoInfo2, 100, -1},
  };
  for (const Case& c : cases) {
    const CMediaType mt = Video(c.format, c.block);
    const BITMAPINFOHEADER* h = VideoBitmapHeader(mt);
    if (c.offset < 0)
      EXPECT_EQ(h, nullptr) << GuidToString(c.format) << " " << c.block;
    else
      EXPECT_EQ(reinterpret_cast<const BYTE*>(h), mt.pbFormat + c.offset);
  }
}

TEST(Allocator, SamplesTimesAndTypes) {
  // The test takes the first reference itself and drops it with NonDelegatingRelease at the end.
  auto* allocator = new CMemAllocator;
  allocator->NonDelegatingAddRef();
  ALLOCATOR_PROPERTIES request{2, 100, 16, 0}, actual{};
  ASSERT_EQ(allocator->SetProperties(&request, &actual), S_OK);
  // 100 bytes rounded up to whole 16-byte units is 7 × 16 = 112.
  EXPECT_EQ(actual.cbBuffer, 112) << "whole alignment units";
  // An alignment of 3 is refused with VFW_E_BADALIGN.
  ALLOCATOR_PROPERTIES bad{1, 10, 3, 0};
  EXPECT_EQ(allocator->SetProperties(&bad, &actual), VFW_E_BADALIGN);
  IMediaSample* sample = nullptr;
  // Buffers are handed out only after Commit.
  EXPECT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), VFW_E_NOT_COMMITTED);
  ASSERT_EQ(allocator->Commit(), S_OK);
  ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 16, 0u);
  REFERENCE_TIME s = 0, e = 0, start = 5;
  EXPECT_EQ(sample->GetTime(&s, &e), VFW_E_SAMPLE_TIME_NOT_SET);
  sample->SetTime(&start, nullptr);
  // A start with no stop reads back as VFW_S_NO_STOP_TIME, with the start still returned.
  EXPECT_EQ(sample->GetTime(&s, &e), VFW_S_NO_STOP_TIME);
  EXPECT_EQ(s, 5);
  // 113 is one byte more than the 112-byte buffer.
  EXPECT_EQ(sample->SetActualDataLength(113), VFW_E_BUFFER_OVERFLOW);
  AM_MEDIA_TYPE* mt = nullptr;
  // S_FALSE means the sample carries no media type, and mt is not filled.
  EXPECT_EQ(sample->GetMediaType(&mt), S_FALSE);
  CMediaType type = Video(FORMAT_VideoInfo, 88);
  sample->SetMediaType(&type);
  ASSERT_EQ(sample->GetMediaType(&mt), S_OK);
  EXPECT_EQ(mt->subtype, type.subtype);
  DeleteMediaType(mt);
  sample->Release();
  // A sample handed out again carries nothing of its last use.
  ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
  IMediaSample* second = nullptr;
  // Taking both buffers means the one used above is among them, whichever the allocator hands out
  // first.
  ASSERT_EQ(allocator->GetBuffer(&second, nullptr, nullptr, 0), S_OK);
  for (IMediaSample* x : {sample, second}) {
    EXPECT_EQ(x->GetMediaType(&mt), S_FALSE);
    EXPECT_EQ(x->GetTime(&s, &e), VFW_E_SAMPLE_TIME_NOT_SET);
    x->Release();
  }
  // Decommit before dropping the last reference taken at the start.
  allocator->Decommit();
  allocator->NonDelegatingRelease();
}

TEST(Graph, ConnectsAgreesOnTypesAndDelivers) {
  FilterGraph* graph = FilterGraph::Create();
  PushSource* source = PushSource::Create(Video(FORMAT_VideoInfo, 88));
  CaptureSink* sink = CaptureSink::Create();
  graph->AddFilter(source, u"source");
  graph->AddFilter(sink, u"sink");
  // The sink accepts only YUY2 while the source offers UYVY, so the first connection is refused.
  sink->SetAcceptance([](const CMediaType& mt) { return mt.subtype == FourccGuid("YUY2"); });
  EXPECT_EQ(graph->ConnectDirect(source->OutputPin(), sink->InputPin(), nullptr), VFW_E_TYPE_NOT_ACCEPTED);
  sink->SetAcceptance(nullptr);
  source->SetBufferBytes(8);
  ASSERT_EQ(graph->ConnectDirect(source->OutputPin(), sink->InputPin(), nullptr), S_OK);
  // A second connection between the same pins is refused rather than replacing the first.
  EXPECT_EQ(graph->ConnectDirect(source->OutputPin(), sink->InputPin(), nullptr), VFW_E_ALREADY_CONNECTED);
  EXPECT_EQ(source->Push({1, 2, 3}), VFW_E_NOT_COMMITTED) << "stopped graph";
  ASSERT_EQ(graph->Run(), S_OK);
  // Sample properties: start 7 and the sync-point flag are checked on arrival.
  ASSERT_EQ(source->Push({1, 2, 3}, {7, 9, std::nullopt, std::nullopt, true, false, false}), S_OK);
  const auto received = sink->Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].bytes, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(received[0].props.start, 7);
  EXPECT_TRUE(received[0].props.sync_point);
  IBaseFilter* found = nullptr;
  // The found filter comes back with a reference of its own, released below.
  ASSERT_EQ(graph->FindFilterByName(u"sink", &found), S_OK);
  EXPECT_EQ(found, static_cast<IBaseFilter*>(sink));
  found->Release();
  graph->Release();  // stops, disconnects and releases its filters
  // These drop the references from Create, after the graph has let go of its own.
  source->Release();
  sink->Release();
}

TEST(Graph, Statistics) {
  FilterGraph* graph = FilterGraph::Create();
  IAMStats* stats = nullptr;
  ASSERT_EQ(graph->QueryInterface(IID_IAMStats, reinterpret_cast<void**>(&stats)), S_OK);
  BSTR name = SysAllocString(u"frame time");
  LONG index = -1;
  // With 0 as the last argument an unknown name is refused; with 1 it is created and given an
  // index.
  EXPECT_EQ(stats->GetIndex(name, 0, &index), E_INVALIDARG);
  ASSERT_EQ(stats->GetIndex(name, 1, &index), S_OK);
  for (double v : {2.0, 4.0, 6.0}) stats->AddValue(index, v);
  LONG count = 0, again = -1;
  double last, average, stddev, min, max;
  ASSERT_EQ(stats->GetValueByName(name, &again, &count, &last, &average, &stddev, &min, &max), S_OK);
  EXPECT_EQ(again, index);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(last, 6.0);
  EXPECT_EQ(average, 4.0);
  EXPECT_EQ(min, 2.0);
  EXPECT_EQ(max, 6.0);
  // For 2, 4 and 6 the mean is 4, and the population deviation is sqrt((4 + 0 + 4) / 3) =
  // sqrt(8/3) ≈ 1.633.
  EXPECT_NEAR(stddev, 1.633, 0.001);
  SysFreeString(name);
  stats->Release();
  graph->Release();
}

// A clock that counts 100-nanosecond units from its creation.
class CountingClock final : public IReferenceClock {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid != IID_IUnknown && riid != IID_IReferenceClock) return E_NOINTERFACE;
    return GetInterface(this, object);
  }
  // Release never deletes, so the clocks can live on the stack and their counts can be read after
  // the filter lets go.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE GetTime(REFERENCE_TIME* time) override {
    *time = ++ticks;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AdviseTime(REFERENCE_TIME, REFERENCE_TIME, HEVENT, DWORD_PTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AdvisePeriodic(REFERENCE_TIME, REFERENCE_TIME, HSEMAPHORE, DWORD_PTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD_PTR) override { return E_NOTIMPL; }
  // Starts at 1 for the stack variable itself.
  ULONG refs = 1;
  REFERENCE_TIME ticks = 0;
};

TEST(Graph, FiltersKeepTheClockTheyAreGiven) {
  CountingClock clock, other;
  CaptureSink* sink = CaptureSink::Create();
  // Set to a real clock first, so the check sees GetSyncSource overwrite it with null.
  IReferenceClock* got = &clock;
  ASSERT_EQ(sink->GetSyncSource(&got), S_OK);
  EXPECT_EQ(got, nullptr) << "no clock before the graph hands one";
  ASSERT_EQ(sink->SetSyncSource(&clock), S_OK);
  ASSERT_EQ(sink->GetSyncSource(&got), S_OK);
  EXPECT_EQ(got, &clock);
  // 1 for the stack variable, plus 1 kept by the filter, plus 1 returned to the caller.
  EXPECT_EQ(clock.refs, 3u) << "kept by the filter, and one for the caller";
  got->Release();
  ASSERT_EQ(sink->SetSyncSource(&other), S_OK);
  EXPECT_EQ(clock.refs, 1u) << "the replaced clock is released";
  sink->Release();
  EXPECT_EQ(other.refs, 1u) << "the filter releases its clock when it goes";
}

TEST(FilterMapper, StoresRegistrationsInTheRegistry) {
  // The file name carries the process id so parallel runs do not share it. Any old file is removed
  // first.
  const std::string path = ::testing::TempDir() + "mapper_test_" + std::to_string(::getpid()) + ".txt";
  ::unlink(path.c_str());
  registry::SetRegistryFile(path);
  const CLSID filter = MakeGuid(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
  const REGPINTYPES types[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24}};
  // The pin is an input (bOutput 0) with bMany set, accepting one type: video RGB24.
  const REGFILTERPINS pins[] = {{const_cast<LPWSTR>(u"In"), 0, 0, 0, 1, &GUID_NULL, u"Out", 1, types}};
  const REGFILTER2 data{1, MERIT_NORMAL, 1, pins};
  IFilterMapper2* mapper = nullptr;
  ASSERT_EQ(CreateFilterMapper(CLSID_FilterMapper2, IID_IFilterMapper2, reinterpret_cast<void**>(&mapper)), S_OK);
  ASSERT_EQ(mapper->RegisterFilter(filter, u"Some filter", nullptr, nullptr, nullptr, &data), S_OK);
  const auto reg = FindRegisteredFilter(filter);
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->name, u"Some filter");
  EXPECT_EQ(reg->merit, MERIT_NORMAL);
  ASSERT_EQ(reg->pins.size(), 1u);
  EXPECT_TRUE(reg->pins[0].many);
  EXPECT_EQ(reg->pins[0].media_types[0].second, MEDIASUBTYPE_RGB24);
  EXPECT_EQ(mapper->UnregisterFilter(nullptr, nullptr, filter), S_OK);
  // Once the filter is gone, a second unregistration reports the file-not-found HRESULT.
  EXPECT_EQ(mapper->UnregisterFilter(nullptr, nullptr, filter), HRESULT_FILE_NOT_FOUND);
  mapper->Release();
  ::setenv("XYLOMET_DSHOW_NO_FILTERMAPPER2", "1", 1);
  EXPECT_EQ(CreateFilterMapper(CLSID_FilterMapper2, IID_IFilterMapper2, reinterpret_cast<void**>(&mapper)), REGDB_E_CLASSNOTREG);
  ::unsetenv("XYLOMET_DSHOW_NO_FILTERMAPPER2");
  registry::SetRegistryFile("");
  ::unlink(path.c_str());
}

}  // namespace
