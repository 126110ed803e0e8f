#pragma once
// What every filter of the module shares: both interface views, atomic reference counting, the
// re-entrant lock, the parameter tables, type negotiation on top of the filter's type lists,
// parameter snapshots and the property-dialog plumbing.
#include "com/wide_string.h"
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/parameter_table.h"
#include "dialogs/dialog_template.h"
#include "grablib/frame_filter.h"

namespace corefilters {

// Fills a filter's FilterInfo as its creator describes it: the name, kind 1, the rest zero.
void describeFilter(WideStringView name, FilterInfo& info);

class FilterBase : public FrameFilter, public GrabLib::IParameterCtrl {
 public:
  FilterBase(const FilterBase&) = delete;
  FilterBase& operator=(const FilterBase&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // FrameFilter, the part answered here once for all filters.
  std::int32_t processFrame(HostFrame* input, HostFrame* output) final;
  HRESULT listOutputTypes(const GrabLib::FrameTypeInfo* input, GrabLib::FrameTypeInfo** types, std::uint32_t* count) final;
  HRESULT checkInputType(const GrabLib::FrameTypeInfo* type) final;
  HRESULT listInputTypes(GrabLib::FrameTypeInfo** types, std::uint32_t* count) final;
  std::int32_t checkOutputType(const GrabLib::FrameTypeInfo* input, const GrabLib::FrameTypeInfo* output) final;
  std::int32_t startStream(const GrabLib::FrameTypeInfo* input, const GrabLib::FrameTypeInfo* output) final;
  std::int32_t stopStream() final;
  HRESULT queryOptions(FilterOptions* options) final;
  ~FilterBase() override;
  bool isInputTypeAccepted(const GrabLib::FrameTypeInfo& type) override;
  bool isOutputTypeAccepted(const GrabLib::FrameTypeInfo& input, const GrabLib::FrameTypeInfo& output) override;
  void onStreamStart(const GrabLib::FrameTypeInfo& input, const GrabLib::FrameTypeInfo& output) override;
  void onStreamStop() override;
  void getFilterInfo(FilterInfo* info) override;
  void setModulePath(const WCHAR* path) override;

  // GrabLib::IParameterCtrl
  std::int32_t getValue(const WCHAR* name, VARIANT* value) final;
  void lock() final;
  void unlock() final;
  bool hasDialog() override;
  bool showDialog(HWND parent) override;
  bool getParameterDesc(std::uint32_t index, ParameterDesc* desc) final;
  std::int32_t setValue(const WCHAR* name, VARIANT* value) final;
  std::int32_t auxOpA(const WCHAR* name, std::int32_t first, std::int32_t second) final;
  std::int32_t auxOpB(const WCHAR* name, std::int32_t value) final;
  std::int32_t auxOpC(const WCHAR* name, std::int32_t first, std::int32_t second) final;
  std::int32_t saveParameters(WCHAR** snapshot) final;
  std::int32_t restoreParameters(const WCHAR* snapshot) final;

 protected:
  explicit FilterBase(WideStringView name);

  ParameterTable& parameters() { return parameters_; }
  // The filter's lock: settings are read and changed only while it is held.
  std::recursive_mutex& settingsLock() { return lock_; }

  // Snapshot, modal dialog, and on Cancel the snapshot back through the setters. True when the
  // dialog was shown.
  bool runPropertyDialog(const dialogs::DialogTemplate& dialog, HWND parent);
  // The filter's own reaction to its dialog's messages; OK and Cancel are handled here.
  virtual void handleDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  std::recursive_mutex lock_;
  ParameterTable parameters_;
  ParameterTable auxParameters_;  // a second table that no filter of this module fills
  std::atomic<std::int32_t> referenceCount_{1};
  WideString modulePath_;
  WideString name_;
};

}  // namespace corefilters
