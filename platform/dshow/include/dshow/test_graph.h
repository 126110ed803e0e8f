#pragma once
// The two ends of a small graph for tests and tools: a source that offers one media type and
// pushes frames, and a sink that accepts or proposes types, can ask for a format change through
// the next sample it hands out, and keeps everything it receives.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "dshow/base_filter.h"

constexpr CLSID CLSID_PushSource = MakeGuid(0x6B1C5A10, 0x2E3D, 0x4F6A, 0x9B, 0x11, 0x58, 0x0E, 0x7A, 0x31, 0x40, 0x01);
constexpr CLSID CLSID_CaptureSink = MakeGuid(0x6B1C5A10, 0x2E3D, 0x4F6A, 0x9B, 0x11, 0x58, 0x0E, 0x7A, 0x31, 0x40, 0x02);

struct SampleProperties {
  std::optional<REFERENCE_TIME> start, stop;
  std::optional<LONGLONG> media_start, media_stop;
  bool sync_point = false, preroll = false, discontinuity = false;
};

class PushSource : public CBaseFilter {
 public:
  // Creates a source with one reference held by the caller.
  static PushSource* Create(const CMediaType& offered);

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;
  IPin* OutputPin();

  // Buffers of at least this many bytes (default: the type's sample size).
  void SetBufferBytes(LONG bytes) { buffer_bytes_ = bytes; }
  // Copies the frame into a sample from the downstream allocator and delivers it.
  HRESULT Push(const std::vector<std::uint8_t>& frame, const SampleProperties& props = {});

 private:
  class OutputPinImpl;
  explicit PushSource(const CMediaType& offered);
  ~PushSource() override;
  CCritSec lock_;
  CMediaType offered_;
  LONG buffer_bytes_ = 0;
  OutputPinImpl* pin_;
};

struct ReceivedSample {
  std::vector<std::uint8_t> bytes;  // the sample's actual data
  LONG size = 0;                    // its buffer size
  CMediaType type;                  // the input pin's type when it arrived
  SampleProperties props;
};

class CaptureSink : public CBaseFilter {
 public:
  static CaptureSink* Create();

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;
  IPin* InputPin();

  // Which types the sink takes (default: every video type).
  void SetAcceptance(std::function<bool(const CMediaType&)> accept) { accept_ = std::move(accept); }
  // Types the sink offers during connection, its preferences before the upstream pin's.
  void SetProposedTypes(std::vector<CMediaType> types) { proposed_ = std::move(types); }
  // The next buffer the sink's allocator hands out carries this type.
  void RequestFormatChange(const CMediaType& type);
  // The sink's allocator gives fewer / smaller buffers than asked (0: as asked).
  void LimitBuffers(LONG count, LONG bytes) { limit_count_ = count, limit_bytes_ = bytes; }

  const CMediaType& ConnectedType();
  std::vector<ReceivedSample> Received();

 private:
  class InputPinImpl;
  class AllocatorImpl;
  CaptureSink();
  ~CaptureSink() override;
  CCritSec lock_;
  std::function<bool(const CMediaType&)> accept_;
  std::vector<CMediaType> proposed_;
  LONG limit_count_ = 0, limit_bytes_ = 0;
  InputPinImpl* pin_;
  AllocatorImpl* allocator_;
  std::mutex received_mutex_;
  std::vector<ReceivedSample> received_;
};
