#pragma once
// The plug-in contract of a frame-filter module (a ".ftf" file): its one export returns the
// factory, the factory lists and creates filters, and the host drives each filter through
// FrameFilter and GrabLib::IParameterCtrl. Virtual operations stand in slot order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "com/unknown.h"
#include "grablib/frame_type.h"
#include "grablib/parameter_ctrl.h"

// 584 bytes.
struct FilterInfo {
  WCHAR name[30];
  WCHAR modulePath[260];
  std::uint32_t kind;
};
static_assert(sizeof(FilterInfo) == 584 && offsetof(FilterInfo, modulePath) == 60 && offsetof(FilterInfo, kind) == 580);

// {5EA71600-B1EF-430E-9672-D16F231C8A9B}
constexpr IID IID_IParameterCtrl = MakeGuid(0x5EA71600, 0xB1EF, 0x430E, 0x96, 0x72, 0xD1, 0x6F, 0x23, 0x1C, 0x8A, 0x9B);

// A frame as the host hands it to a filter.
class HostFrame {
 public:
  virtual const GrabLib::FrameTypeInfo* getTypeInfo() = 0;
  // The first pixel byte, or null when the frame has no buffer.
  virtual std::uint8_t* getBuffer() = 0;

 protected:
  ~HostFrame() = default;
};

// The host's record that queryOptions fills; only the flag at offset 8 is touched.
struct FilterOptions {
  std::uint8_t reserved[8];
  std::uint8_t flag;
  std::uint8_t tail[7];
};

class FrameFilter : public IUnknown {
 public:
  virtual std::int32_t processFrame(HostFrame* input, HostFrame* output) = 0;                     // 3
  virtual HRESULT listOutputTypes(const GrabLib::FrameTypeInfo* input, GrabLib::FrameTypeInfo** types,
                                  std::uint32_t* count) = 0;                                       // 4
  virtual HRESULT checkInputType(const GrabLib::FrameTypeInfo* type) = 0;                         // 5
  virtual HRESULT listInputTypes(GrabLib::FrameTypeInfo** types, std::uint32_t* count) = 0;       // 6
  virtual std::int32_t checkOutputType(const GrabLib::FrameTypeInfo* input,
                                       const GrabLib::FrameTypeInfo* output) = 0;                  // 7
  virtual std::int32_t startStream(const GrabLib::FrameTypeInfo* input,
                                   const GrabLib::FrameTypeInfo* output) = 0;                      // 8
  virtual std::int32_t stopStream() = 0;                                                           // 9
  virtual HRESULT queryOptions(FilterOptions* options) = 0;                                        // 10
  virtual ~FrameFilter() = default;                                                                // 11
  virtual bool convertFrame(HostFrame& input, HostFrame& output) = 0;                              // 12
  virtual void collectInputTypes(std::vector<GrabLib::FrameTypeInfo>& types) = 0;                  // 13
  virtual bool isInputTypeAccepted(const GrabLib::FrameTypeInfo& type) = 0;                        // 14
  virtual bool collectOutputTypes(const GrabLib::FrameTypeInfo& input,
                                  std::vector<GrabLib::FrameTypeInfo>& types) = 0;                 // 15
  virtual bool isOutputTypeAccepted(const GrabLib::FrameTypeInfo& input,
                                    const GrabLib::FrameTypeInfo& output) = 0;                     // 16
  virtual void onStreamStart(const GrabLib::FrameTypeInfo& input, const GrabLib::FrameTypeInfo& output) = 0;  // 17
  virtual void onStreamStop() = 0;                                                                 // 18
  virtual void getFilterInfo(FilterInfo* info) = 0;                                                // 19
  virtual void setModulePath(const WCHAR* path) = 0;                                            // 20
};

class FilterFactory {
 public:
  virtual bool getFilterInfo(std::uint32_t index, FilterInfo* info) = 0;
  virtual FrameFilter* createFilter(const WCHAR* name) = 0;
  virtual std::int32_t getFactoryStatus() = 0;

 protected:
  ~FilterFactory() = default;
};

// The module's one export, resolved by this name.
using GetFilterFactoryFunction = FilterFactory* (*)();
constexpr const char* kGetFilterFactoryExport = "getFilterFactory";
