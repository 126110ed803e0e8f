/*
 * Implements the filter mapper on platforms without COM by keeping each registered filter in the
 * registry store under HKCR\CLSID\{category}\Instance\{filter}, with the values FriendlyName,
 * CLSID and FilterData. FilterData is a binary record that Writer and Reader build and read
 * through Serialise and Parse. FilterMapper serves both mapper interfaces from that one store. The
 * whole-filter call writes a complete record. The older pin-at-a-time calls load the record with
 * FindRegisteredFilter, change it and store it again, so a filter must be registered before its
 * pins and a pin before its types.
 */
#include "dshow/filter_mapper.h"
#include "dshow/registered_filters.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "com/wide_string.h"
#include "registry/registry.h"

namespace {

using registry::Hive;

// A null string becomes an empty one, so optional names can be passed safely.
std::u16string Wide(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

std::string InstanceKey(const CLSID& category, const CLSID& filter) {
  return "CLSID\\" + GuidToString(category) + "\\Instance\\" + GuidToString(filter);
}

// FilterData: version, merit, pin count, then per pin its flags, the connected filter, the two
// names and the media types. Little-endian 32-bit numbers, names as a count and UTF-16 units.
class Writer {
 public:
  // Least significant byte first: 0x01020304 is written as 04 03 02 01.
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Guid(const GUID& g) {
    // The GUID's in-memory bytes are copied as they are, so the record follows the host's GUID
    // layout.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&g);
    bytes.insert(bytes.end(), p, p + sizeof(GUID));
  }
  void Text(const std::u16string& t) {
    U32(static_cast<std::uint32_t>(t.size()));
    for (char16_t c : t) bytes.push_back(static_cast<std::uint8_t>(c)), bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  std::vector<std::uint8_t> bytes;
};

// Each read checks the remaining length before consuming anything and returns false instead of
// reading past the end. pos advances only on success.
class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& b) : bytes(b) {}
  bool U32(std::uint32_t& v) {
    if (pos + 4 > bytes.size()) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(bytes[pos + i]) << (8 * i);
    pos += 4;
    return true;
  }
  bool Guid(GUID& g) {
    if (pos + sizeof(GUID) > bytes.size()) return false;
    std::memcpy(&g, bytes.data() + pos, sizeof(GUID));
    pos += sizeof(GUID);
    return true;
  }
  bool Text(std::u16string& t) {
    std::uint32_t n;
    // The count is rejected when fewer than 2·n bytes remain. For example, with 5 bytes left, at
    // most 2 units are allowed.
    if (!U32(n) || n > (bytes.size() - pos) / 2) return false;
    t.clear();
    for (std::uint32_t i = 0; i < n; ++i, pos += 2) t += static_cast<char16_t>(bytes[pos] | bytes[pos + 1] << 8);
    return true;
  }
  const std::vector<std::uint8_t>& bytes;
  std::size_t pos = 0;
};

std::vector<std::uint8_t> Serialise(const RegisteredFilter& f) {
  Writer w;
  w.U32(f.version);
  w.U32(f.merit);
  w.U32(static_cast<std::uint32_t>(f.pins.size()));
  for (const RegisteredPin& p : f.pins) {
    // Pin flags are packed with rendered as bit 0, output as bit 1, zero as bit 2 and many as bit
    // 3. An output pin that allows many instances gives 0b1010, which is 10.
    w.U32(std::uint32_t(p.rendered) | std::uint32_t(p.output) << 1 | std::uint32_t(p.zero) << 2 | std::uint32_t(p.many) << 3);
    w.Guid(p.connects_to_filter);
    w.Text(p.name);
    w.Text(p.connects_to_pin);
    w.U32(static_cast<std::uint32_t>(p.media_types.size()));
    for (const auto& [major, minor] : p.media_types) w.Guid(major), w.Guid(minor);
  }
  return w.bytes;
}

// Reads fields in the same order Serialise writes them and fails on the first truncated field.
// Pins parsed before the failure stay appended to f.
bool Parse(const std::vector<std::uint8_t>& bytes, RegisteredFilter& f) {
  Reader r(bytes);
  std::uint32_t pins;
  if (!r.U32(f.version) || !r.U32(f.merit) || !r.U32(pins)) return false;
  for (std::uint32_t i = 0; i < pins; ++i) {
    RegisteredPin p;
    std::uint32_t flags, types;
    if (!r.U32(flags) || !r.Guid(p.connects_to_filter) || !r.Text(p.name) || !r.Text(p.connects_to_pin) || !r.U32(types))
      return false;
    p.rendered = flags & 1, p.output = flags & 2, p.zero = flags & 4, p.many = flags & 8;
    for (std::uint32_t t = 0; t < types; ++t) {
      GUID major, minor;
      if (!r.Guid(major) || !r.Guid(minor)) return false;
      p.media_types.emplace_back(major, minor);
    }
    f.pins.push_back(std::move(p));
  }
  return true;
}

HRESULT Store(const RegisteredFilter& f) {
  const std::string key = InstanceKey(f.category, f.clsid);
  using registry::Result;
  using registry::Value;
  // The three values are written one after another, and the first failure returns E_FAIL, which
  // can leave the key partly written.
  if (registry::SetValue(Hive::ClassesRoot, key, "FriendlyName", Value::String(WideToUtf8(f.name))) != Result::Ok ||
      registry::SetValue(Hive::ClassesRoot, key, "CLSID", Value::String(GuidToString(f.clsid))) != Result::Ok ||
      registry::SetValue(Hive::ClassesRoot, key, "FilterData", Value::Binary(Serialise(f))) != Result::Ok)
    return E_FAIL;
  return S_OK;
}

HRESULT Remove(const CLSID& category, const CLSID& filter) {
  // A missing key is reported as HRESULT_FILE_NOT_FOUND, which RegisterTemplates treats as already
  // removed.
  switch (registry::DeleteKey(Hive::ClassesRoot, InstanceKey(category, filter))) {
    case registry::Result::Ok: return S_OK;
    case registry::Result::NotFound: return HRESULT_FILE_NOT_FOUND;
    default: return E_FAIL;
  }
}

// One object serves both interfaces, and both casts share the single reference count, which starts
// at 1.
class FilterMapper final : public IFilterMapper2, public IFilterMapper {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IFilterMapper2) {
      *object = static_cast<IFilterMapper2*>(this);
    } else if (riid == IID_IFilterMapper) {
      *object = static_cast<IFilterMapper*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }

  // IFilterMapper2
  HRESULT CreateCategory(REFCLSID category, DWORD merit, LPCWSTR description) override {
    // Neither write's result is checked, so this always reports S_OK.
    const std::string key = "CLSID\\" + GuidToString(CLSID_ActiveMovieCategories()) + "\\Instance\\" + GuidToString(category);
    registry::SetValue(Hive::ClassesRoot, key, "FriendlyName", registry::Value::String(WideToUtf8(Wide(description))));
    registry::SetValue(Hive::ClassesRoot, key, "Merit", registry::Value::Dword(merit));
    return S_OK;
  }
  HRESULT UnregisterFilter(const CLSID* category, LPCWSTR, REFCLSID filter) override {
    return Remove(category ? *category : CLSID_LegacyAmFilterCategory, filter);
  }
  HRESULT RegisterFilter(REFCLSID filter, LPCWSTR name, IMoniker** moniker, const CLSID* category, LPCWSTR,
                         const REGFILTER2* data) override {
    if (moniker) *moniker = nullptr;
    // A pin count with no pin array, or any version other than 1, is rejected before anything is
    // stored. A null category means the legacy filter category.
    if (!data || data->dwVersion != 1 || (data->cPins && !data->rgPins)) return E_INVALIDARG;
    RegisteredFilter f;
    f.clsid = filter;
    f.category = category ? *category : CLSID_LegacyAmFilterCategory;
    f.name = Wide(name);
    f.version = data->dwVersion;
    f.merit = data->dwMerit;
    for (ULONG i = 0; i < data->cPins; ++i) {
      const REGFILTERPINS& src = data->rgPins[i];
      RegisteredPin p;
      p.name = Wide(src.strName);
      p.rendered = src.bRendered, p.output = src.bOutput, p.zero = src.bZero, p.many = src.bMany;
      p.connects_to_filter = src.clsConnectsToFilter ? *src.clsConnectsToFilter : GUID_NULL;
      p.connects_to_pin = Wide(src.strConnectsToPin);
      // A media type entry with a null major or minor GUID pointer is stored as GUID_NULL.
      for (UINT t = 0; t < src.nMediaTypes; ++t)
        p.media_types.emplace_back(src.lpMediaType[t].clsMajorType ? *src.lpMediaType[t].clsMajorType : GUID_NULL,
                                   src.lpMediaType[t].clsMinorType ? *src.lpMediaType[t].clsMinorType : GUID_NULL);
      f.pins.push_back(std::move(p));
    }
    return Store(f);
  }

  // IFilterMapper: the same store, built up a pin and a type at a time.
  HRESULT RegisterFilter(CLSID filter, LPCWSTR name, DWORD merit) override {
    RegisteredFilter f;
    f.clsid = filter;
    f.category = CLSID_LegacyAmFilterCategory;
    f.name = Wide(name);
    f.version = 1;
    f.merit = merit;
    return Store(f);
  }
  HRESULT RegisterFilterInstance(CLSID, LPCWSTR, CLSID*) override { return E_NOTIMPL; }
  HRESULT RegisterPin(CLSID filter, LPCWSTR name, BOOL rendered, BOOL output, BOOL zero, BOOL many,
                      CLSID connects_to_filter, LPCWSTR connects_to_pin) override {
    // Lookups here use the default legacy category, so this only finds filters stored in that
    // category.
    auto f = FindRegisteredFilter(filter);
    if (!f) return HRESULT_FILE_NOT_FOUND;
    RegisteredPin p;
    p.name = Wide(name);
    p.rendered = rendered, p.output = output, p.zero = zero, p.many = many;
    p.connects_to_filter = connects_to_filter;
    p.connects_to_pin = Wide(connects_to_pin);
    f->pins.push_back(std::move(p));
    return Store(*f);
  }
  HRESULT RegisterPinType(CLSID filter, LPCWSTR pin, CLSID major, CLSID sub) override {
    auto f = FindRegisteredFilter(filter);
    if (!f) return HRESULT_FILE_NOT_FOUND;
    // The type is added to the first pin whose name matches. If no pin matches, nothing is stored.
    for (RegisteredPin& p : f->pins)
      if (p.name == Wide(pin)) {
        p.media_types.emplace_back(major, sub);
        return Store(*f);
      }
    return HRESULT_FILE_NOT_FOUND;
  }
  HRESULT UnregisterFilter(CLSID filter) override { return Remove(CLSID_LegacyAmFilterCategory, filter); }
  HRESULT UnregisterFilterInstance(CLSID) override { return E_NOTIMPL; }
  HRESULT UnregisterPin(CLSID filter, LPCWSTR name) override {
    auto f = FindRegisteredFilter(filter);
    if (!f) return HRESULT_FILE_NOT_FOUND;
    // Removes every pin with that name and stores the record even if none matched.
    std::erase_if(f->pins, [&](const RegisteredPin& p) { return p.name == Wide(name); });
    return Store(*f);
  }

 private:
  static CLSID CLSID_ActiveMovieCategories() {
    return MakeGuid(0xDA4E3DA0, 0xD07D, 0x11D0, 0xBD, 0x50, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86);
  }
  std::atomic<ULONG> refs_{1};
};

}  // namespace

HRESULT CreateFilterMapper(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // If the environment variable named below is set to a value starting with '1', the version-2
  // mapper reports itself unregistered, which sends MapperRegister down its older pin-at-a-time
  // path.
  if (clsid == CLSID_FilterMapper2) {
    const char* off = std::getenv("XYLOMET_DSHOW_NO_FILTERMAPPER2");
    if (off && *off == '1') return REGDB_E_CLASSNOTREG;
  } else if (clsid != CLSID_FilterMapper) {
    return REGDB_E_CLASSNOTREG;
  }
  // Query then Release: on success the caller holds the only reference, and on failure the object
  // is deleted here.
  auto* mapper = new FilterMapper;
  const HRESULT hr = mapper->QueryInterface(riid, object);
  mapper->Release();
  return hr;
}

// Both FilterData and FriendlyName must be present, and FilterData must parse fully. Otherwise
// nothing is returned.
std::optional<RegisteredFilter> FindRegisteredFilter(REFCLSID filter, const CLSID* category) {
  const CLSID cat = category ? *category : CLSID_LegacyAmFilterCategory;
  const std::string key = InstanceKey(cat, filter);
  const auto data = registry::GetValue(Hive::ClassesRoot, key, "FilterData");
  const auto name = registry::GetValue(Hive::ClassesRoot, key, "FriendlyName");
  if (!data || !name) return std::nullopt;
  RegisteredFilter f;
  f.clsid = filter;
  f.category = cat;
  if (!Parse(data->data, f)) return std::nullopt;
  const std::string utf8 = name->AsString().value_or("");
  // Each byte of the stored name is widened to one UTF-16 unit.
  for (unsigned char c : utf8) f.name += static_cast<char16_t>(c);  // names are ASCII
  return f;
}
