/*
 * Implements the parts every filter shares: COM identity and reference counting, the host's frame
 * and type-negotiation calls, and the parameter interface over a ParameterTable. The host-facing
 * calls check their pointers and then hand over to the filter's hooks: convertFrame,
 * collectInputTypes, collectOutputTypes, onStreamStart and onStreamStop. Type lists are built
 * again on each call and given to the host in task memory, which the host frees. Parameter reads
 * and writes run under the recursive lock through each accessor's getter or setter. The property
 * dialog finds its filter again through the window's user data, stored at WM_INITDIALOG.
 */
#include "base/filter_base.h"

#include <cstring>

#include "base/type_match.h"
#include "base/wide_text.h"
#include "com/task_allocator.h"
#include "dialogs/dialog_api.h"
#include "grablib/grablib.h"

namespace corefilters {

using GrabLib::FrameTypeInfo;

void describeFilter(WideStringView name, FilterInfo& info) {
  // Zeroes the whole record first, so every field describeFilter does not set reads as zero.
  std::memset(&info, 0, sizeof info);
  copyToField(name, info.name);
  info.kind = 1;
}

FilterBase::FilterBase(WideStringView name) : name_(name) {}

FilterBase::~FilterBase() = default;

// Only the parameter-control view and IUnknown are answered; IUnknown gives the FrameFilter base
// pointer, so both requests for IUnknown yield the same address.
HRESULT STDMETHODCALLTYPE FilterBase::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IParameterCtrl) {
    *object = static_cast<GrabLib::IParameterCtrl*>(this);
    return S_OK;
  }
  if (iid == IID_IUnknown) {
    *object = static_cast<FrameFilter*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

// fetch_add returns the old value, so adding 1 gives the new count; the count starts at 1 when the
// object is created.
ULONG STDMETHODCALLTYPE FilterBase::AddRef() { return static_cast<ULONG>(referenceCount_.fetch_add(1) + 1); }

ULONG STDMETHODCALLTYPE FilterBase::Release() {
  // This is the count after the decrement; at zero the object deletes itself, so nothing may touch
  // its members afterwards.
  std::int32_t count = referenceCount_.fetch_sub(1) - 1;
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

std::int32_t FilterBase::processFrame(HostFrame* input, HostFrame* output) {
  // The host's convention here is 0 for success and 1 for failure; convertFrame may rely on both
  // buffers' type info being present.
  if (!input || !output || !input->getTypeInfo() || !output->getTypeInfo()) return 1;
  return convertFrame(*input, *output) ? 0 : 1;
}

namespace {
// An array of frame types in task memory for the host to free.
FrameTypeInfo* copyToTaskMemory(const std::vector<FrameTypeInfo>& types) {
  // The host frees this with CoTaskMemFree; the copy is skipped for an empty list because data()
  // may be null then.
  auto* array = static_cast<FrameTypeInfo*>(CoTaskMemAlloc(types.size() * sizeof(FrameTypeInfo)));
  if (array && !types.empty()) std::memcpy(array, types.data(), types.size() * sizeof(FrameTypeInfo));
  return array;
}
}  // namespace

HRESULT FilterBase::listOutputTypes(const FrameTypeInfo* input, FrameTypeInfo** types, std::uint32_t* count) {
  if (!types || !count || !input) return E_POINTER;
  std::vector<FrameTypeInfo> list;
  // The filter can refuse this input by returning false, which reports E_FAIL with the outputs
  // left untouched.
  if (!collectOutputTypes(*input, list)) return E_FAIL;
  FrameTypeInfo* array = copyToTaskMemory(list);
  if (!array) return E_POINTER;
  *types = array;
  *count = static_cast<std::uint32_t>(list.size());
  return S_OK;
}

HRESULT FilterBase::checkInputType(const FrameTypeInfo* type) {
  if (!type) return E_POINTER;
  return isInputTypeAccepted(*type) ? S_OK : E_FAIL;
}

HRESULT FilterBase::listInputTypes(FrameTypeInfo** types, std::uint32_t* count) {
  if (!types || !count) return E_POINTER;
  std::vector<FrameTypeInfo> list;
  collectInputTypes(list);
  // With no input types, S_FALSE is returned with a null array and a zero count, and nothing is
  // allocated.
  if (list.empty()) {
    *types = nullptr;
    *count = 0;
    return S_FALSE;
  }
  FrameTypeInfo* array = copyToTaskMemory(list);
  if (!array) return E_OUTOFMEMORY;
  *types = array;
  *count = static_cast<std::uint32_t>(list.size());
  return S_OK;
}

std::int32_t FilterBase::checkOutputType(const FrameTypeInfo* input, const FrameTypeInfo* output) {
  if (!input || !output) return 1;
  return isOutputTypeAccepted(*input, *output) ? 0 : 1;
}

std::int32_t FilterBase::startStream(const FrameTypeInfo* input, const FrameTypeInfo* output) {
  if (!input || !output) return E_POINTER;
  onStreamStart(*input, *output);
  return 0;
}

std::int32_t FilterBase::stopStream() {
  onStreamStop();
  return 0;
}

HRESULT FilterBase::queryOptions(FilterOptions* options) {
  if (!options) return E_POINTER;
  options->flag = 0;
  return S_OK;
}

// The candidate is side a of typesMatch. For example, a listed BY8 entry of 0x0 accepts a BY8
// 640x480 candidate, because the listed size is zero.
bool FilterBase::isInputTypeAccepted(const FrameTypeInfo& type) {
  std::vector<FrameTypeInfo> list;
  collectInputTypes(list);
  for (const auto& entry : list)
    if (typesMatch(type, entry)) return true;
  return false;
}

// Here the listed entry is side a. For example, an entry of Y800 640x480 accepts an offered Y800
// 640x480 but not 320x240.
bool FilterBase::isOutputTypeAccepted(const FrameTypeInfo& input, const FrameTypeInfo& output) {
  std::vector<FrameTypeInfo> list;
  collectOutputTypes(input, list);
  for (const auto& entry : list)
    if (typesMatch(entry, output)) return true;
  return false;
}

void FilterBase::onStreamStart(const FrameTypeInfo&, const FrameTypeInfo&) {}

void FilterBase::onStreamStop() {}

void FilterBase::getFilterInfo(FilterInfo* info) {
  if (!info) return;
  describeFilter(name_, *info);
  // describeFilter has already zero-filled modulePath, so a path shorter than the field stays
  // terminated.
  if (!modulePath_.empty()) {
    // The first 260 code units; no terminator when the path fills the field.
    std::size_t n = std::min<std::size_t>(modulePath_.size(), std::size(info->modulePath));
    std::memcpy(info->modulePath, modulePath_.data(), n * sizeof(WCHAR));
  }
}

// A null path is stored as the empty string, which leaves the field in getFilterInfo all zero.
void FilterBase::setModulePath(const WCHAR* path) { modulePath_ = path ? path : TEXT(""); }

std::int32_t FilterBase::getValue(const WCHAR* name, VARIANT* value) {
  if (!name || !value) return ParamBadValue;
  // Held across the lookup and the accessor call, so each getter runs with the settings lock
  // taken.
  std::lock_guard guard(lock_);
  const ParameterAccessor* accessor = parameters_.find(name);
  if (!accessor) return ParamNotFound;
  bool isLong = accessor->kind == ParameterKind::Long;
  VARIANT probe;
  VariantInit(&probe);
  // The probe only checks that the caller's variant type converts to the parameter's kind, then it
  // is thrown away; the caller's value is never converted in place.
  if (FAILED(VariantChangeType(&probe, value, 0, isLong ? VT_I4 : VT_BOOL))) return ParamBadType;
  VariantClear(&probe);
  std::int32_t field = 0;
  if (std::int32_t code = accessor->get(field); code != ParamOk) return code;
  if (isLong) {
    // A Long read into a VT_BOOL variant becomes true for any nonzero value, so a field of 5 reads
    // as VARIANT_TRUE.
    if (value->vt == VT_BOOL) {
      value->boolVal = field != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (value->vt == VT_I4 || value->vt == VT_ERROR) {
      value->lVal = field;  // an error code shares the 32-bit member
    } else {
      // Any other variant type is cleared and replaced by a VT_I4 that holds the field.
      VariantClear(value);
      value->vt = VT_I4;
      value->lVal = field;
    }
  } else {
    if (value->vt != VT_BOOL) {
      VariantClear(value);
      value->vt = VT_BOOL;
    }
    value->boolVal = field != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  }
  return ParamOk;
}

std::int32_t FilterBase::setValue(const WCHAR* name, VARIANT* value) {
  if (!name || !value) return ParamBadValue;
  std::lock_guard guard(lock_);
  const ParameterAccessor* accessor = parameters_.find(name);
  if (!accessor) return ParamNotFound;
  VARIANT converted;
  VariantInit(&converted);
  // For Long parameters the value is converted to VT_I4, and the setter decides whether it is in
  // range.
  if (accessor->kind == ParameterKind::Long) {
    if (FAILED(VariantChangeType(&converted, value, 0, VT_I4))) return ParamBadType;
    return accessor->set(converted.lVal);
  }
  bool on = false;
  // A VT_BOOL is read directly, with any nonzero as on. Other types count as on only when they
  // convert to exactly VARIANT_TRUE.
  if (value->vt == VT_BOOL) {
    on = value->boolVal != VARIANT_FALSE;
  } else {
    if (FAILED(VariantChangeType(&converted, value, 0, VT_BOOL))) return ParamBadType;
    on = converted.boolVal == VARIANT_TRUE;
  }
  return accessor->set(on ? 1 : 0);
}

// These expose the same recursive mutex, so the host can hold it across several calls and still
// call getValue or setValue on the same thread.
void FilterBase::lock() { lock_.lock(); }

void FilterBase::unlock() { lock_.unlock(); }

bool FilterBase::hasDialog() { return false; }

bool FilterBase::showDialog(HWND) { return false; }

bool FilterBase::getParameterDesc(std::uint32_t index, ParameterDesc* desc) {
  if (!desc) return false;
  // The index follows the table's name order; an index past the end gives false.
  const ParameterAccessor* accessor = parameters_.at(index);
  if (!accessor) return false;
  *desc = accessor->desc;
  return true;
}

// These three only report whether the name is in the auxiliary table; their numbers are ignored.
std::int32_t FilterBase::auxOpA(const WCHAR* name, std::int32_t, std::int32_t) {
  return name && auxParameters_.find(name) ? ParamOk : ParamNotFound;
}

std::int32_t FilterBase::auxOpB(const WCHAR* name, std::int32_t) {
  return name && auxParameters_.find(name) ? ParamOk : ParamNotFound;
}

std::int32_t FilterBase::auxOpC(const WCHAR* name, std::int32_t, std::int32_t) {
  return name && auxParameters_.find(name) ? ParamOk : ParamNotFound;
}

std::int32_t FilterBase::saveParameters(WCHAR** snapshot) {
  if (!snapshot) return ParamBadValue;
  // GrabLib's narrow snapshot is widened through the locale; a failed conversion or an empty
  // snapshot is reported as ParamNotFound.
  auto wide = widenText(GrabLib::saveFrameFilterData(this));
  if (!wide || wide->empty()) return ParamNotFound;
  // Allocated with room for the terminator in task memory, which the caller must free with
  // CoTaskMemFree.
  auto* copy = static_cast<WCHAR*>(CoTaskMemAlloc((wide->size() + 1) * sizeof(WCHAR)));
  if (!copy) return ParamNotFound;
  std::memcpy(copy, wide->c_str(), (wide->size() + 1) * sizeof(WCHAR));
  *snapshot = copy;
  return ParamOk;
}

std::int32_t FilterBase::restoreParameters(const WCHAR* snapshot) {
  if (!snapshot) return ParamBadValue;
  // A character with no narrow form in the current locale gives ParamBadType before GrabLib is
  // called.
  auto narrow = narrowText(snapshot);
  if (!narrow) return ParamBadType;
  return GrabLib::restoreFrameFilterData(this, narrow->c_str()) ? ParamOk : ParamBadType;
}

bool FilterBase::runPropertyDialog(const dialogs::DialogTemplate& dialog, HWND parent) {
  std::string snapshot;
  WCHAR* saved = nullptr;
  // When saving fails, the snapshot stays empty, and that empty text is what a Cancel restores.
  if (saveParameters(&saved) == ParamOk) {
    snapshot = narrowText(saved).value_or(std::string());
    CoTaskMemFree(saved);
  }
  HWND owner = parent ? parent : GetActiveWindow();
  INT_PTR result = DialogBoxIndirectParam(dialog, owner, &FilterBase::dialogProcedure, reinterpret_cast<LPARAM>(this));
  // Changes made while the dialog is open take effect at once; only Cancel rolls them back to the
  // snapshot.
  if (result == IDCANCEL) {
    auto wide = widenText(snapshot);
    if (wide) restoreParameters(wide->c_str());
  }
  // DialogBoxIndirectParam returns -1 when the dialog cannot be created, so only a positive
  // result, such as IDOK or IDCANCEL, counts as shown.
  return result > 0;
}

void FilterBase::handleDialogMessage(HWND, UINT, WPARAM, LPARAM) {}

INT_PTR CALLBACK FilterBase::dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before WM_INITDIALOG find no pointer yet and are dropped by the null
  // check.
  if (message == WM_INITDIALOG) SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
  auto* filter = reinterpret_cast<FilterBase*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
  if (!filter) return 0;
  filter->handleDialogMessage(dialog, message, wParam, lParam);
  // A high word of 0 is a menu selection or button click; ending with the button's ID gives
  // runPropertyDialog its result.
  if (message == WM_COMMAND && HIWORD(wParam) == 0) {
    if (LOWORD(wParam) == IDOK) EndDialog(dialog, IDOK);
    else if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
  }
  return 0;
}

}  // namespace corefilters
