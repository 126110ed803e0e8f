// prism-host: a host of the Prism_YUV module as a filter graph uses it. It loads the module by its
// file name, resolves DllGetClassObject and DllCanUnloadNow, takes each filter from the module's
// class factory and converts one frame of every input and output pair of the filter's table at
// every optimisation level, in two sizes (the second with its lines upside down), through a graph
// of a source, the filter and a sink: our own graph, or with --graph system the system's filter
// graph manager (Windows).
//   prism-host [--module FILE] [--output FILE] [--graph own|system] [--profiling VALUE]
// Prints a line per conversion with the FNV-1a hash of the converted bytes and writes the frames
// one after the other to the output file, so two builds' runs compare byte for byte. The level
// is set for each run in "OptimisationLevel" (HKEY_CURRENT_USER "Software\Lumetra"), and with
// --profiling the filters' "Profiling" value for the whole run; both are put back as they were
// at the end.
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "com/task_allocator.h"
#include "dshow/test_graph.h"
#include "dshow/video_type.h"
#include "host_graph.h"
#include "loader/library.h"
#include "loader/module_path.h"
#include "registry/registry.h"
#include "yuvfilter/converter/conversion_table.h"
#include "yuvfilter/converter/iformat_converter.h"
#include "yuvfilter/converter/subtypes.h"

namespace {

using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();

struct FilterClass {
  const char* name;
  CLSID clsid;
  const prism::ConversionTable& table;
};

struct Size {
  LONG width, height;
};
constexpr Size kSizes[] = {{96, 8}, {40, -4}};
constexpr int kLevels = 4;

const char kLumetraKey[] = "Software\\Lumetra";
const char kLevelValue[] = "OptimisationLevel";
const char kProfilingValue[] = "Profiling";

// A value of the host's key set for this run and put back as it was when the run ends.
class RunValue {
 public:
  explicit RunValue(const char* name)
      : name_(name), before_(registry::GetValue(registry::Hive::CurrentUser, kLumetraKey, name)) {}
  RunValue(const RunValue&) = delete;
  RunValue& operator=(const RunValue&) = delete;
  ~RunValue() {
    if (!changed_) return;
    if (before_)
      registry::SetValue(registry::Hive::CurrentUser, kLumetraKey, name_, *before_);
    else
      registry::DeleteValue(registry::Hive::CurrentUser, kLumetraKey, name_);
  }
  void Set(std::uint32_t value) {
    changed_ = true;
    registry::SetValue(registry::Hive::CurrentUser, kLumetraKey, name_, registry::Value::Dword(value));
  }

 private:
  const char* name_;
  std::optional<registry::Value> before_;
  bool changed_ = false;
};

// The same pseudo-random bytes on every platform.
std::vector<std::uint8_t> Frame(std::size_t bytes, std::uint32_t seed) {
  std::vector<std::uint8_t> frame(bytes);
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& b : frame) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return frame;
}

std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

IPin* PinOf(IBaseFilter* filter, LPCWSTR name) {
  IPin* pin = nullptr;
  filter->FindPin(name, &pin);
  if (pin) pin->Release();  // the filter keeps its pins alive
  return pin;
}

// Converts one frame source -> filter -> sink; nothing when the filter refuses the pair at this
// size and level.
std::optional<std::vector<std::uint8_t>> Convert(HostGraph& host, IBaseFilter* filter, const GUID& input,
                                                 const GUID& output, Size size, const std::vector<std::uint8_t>& frame) {
  IFilterGraph* graph = host.Graph();
  PushSource* source = PushSource::Create(VideoType(input, size.width, size.height));
  CaptureSink* sink = CaptureSink::Create();
  graph->AddFilter(source, TEXT("source"));
  graph->AddFilter(filter, TEXT("filter"));
  graph->AddFilter(sink, TEXT("sink"));
  const CMediaType proposed = VideoType(output, size.width, size.height);
  std::optional<std::vector<std::uint8_t>> converted;
  if (SUCCEEDED(graph->ConnectDirect(source->OutputPin(), PinOf(filter, TEXT("XForm In")), nullptr)) &&
      SUCCEEDED(graph->ConnectDirect(PinOf(filter, TEXT("XForm Out")), sink->InputPin(), &proposed)) &&
      SUCCEEDED(host.Run()) && source->Push(frame) == S_OK) {
    const auto received = sink->Received();
    if (received.size() == 1) converted = received[0].bytes;
  }
  host.Stop();
  graph->RemoveFilter(sink);
  graph->RemoveFilter(filter);
  graph->RemoveFilter(source);
  source->Release();
  sink->Release();
  return converted;
}

// The outputs the filter's converter offers for an input of the first size at the level, as its
// IFormatConverter answers across the module boundary (the array is the host's to free).
std::string Offers(IBaseFilter* filter, const GUID& input, int level) {
  IFormatConverter* converter = nullptr;
  if (FAILED(filter->QueryInterface(IID_IFormatConverter, reinterpret_cast<void**>(&converter)))) return "no converter";
  LONG count = 0;
  GUID* subtypes = nullptr;
  const HRESULT hr = converter->GetOutputSubtypes(input, kSizes[0].width, kSizes[0].height, level, &count, &subtypes);
  converter->Release();
  if (FAILED(hr)) return "refused";
  std::string names;
  for (LONG i = 0; i < count; ++i) {
    const auto out = prism::OutputFromSubtype(subtypes[i]);
    names += std::string(names.empty() ? "" : " ") + (out ? prism::OutputName(*out) : "?");
  }
  CoTaskMemFree(subtypes);
  return names.empty() ? "nothing" : names;
}

}  // namespace

int main(int argc, char** argv) {
  std::string module_file = (std::filesystem::path(ThisProgramPath()).parent_path() / "Prism_YUV.ax").string();
  std::string output_file;
  bool system_graph = false;
  std::optional<std::uint32_t> profiling;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--module") == 0) {
      module_file = argv[i + 1];
    } else if (std::strcmp(argv[i], "--output") == 0) {
      output_file = argv[i + 1];
    } else if (std::strcmp(argv[i], "--graph") == 0 && (std::strcmp(argv[i + 1], "own") == 0 || std::strcmp(argv[i + 1], "system") == 0)) {
      system_graph = std::strcmp(argv[i + 1], "system") == 0;
    } else if (std::strcmp(argv[i], "--profiling") == 0 && std::isdigit(static_cast<unsigned char>(argv[i + 1][0]))) {
      profiling = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    } else {
      std::fprintf(stderr, "usage: prism-host [--module FILE] [--output FILE] [--graph own|system] [--profiling VALUE]\n");
      return 2;
    }
  }
  const auto make_graph = [system_graph] { return system_graph ? SystemGraph() : OwnGraph(); };
  if (!make_graph()) {
    std::fprintf(stderr, "prism-host: no system filter graph here\n");
    return 1;
  }
  std::string reason;
  void* module = loader::loadLibrary(module_file, reason);
  if (!module) {
    std::fprintf(stderr, "prism-host: cannot load %s: %s\n", module_file.c_str(), reason.c_str());
    return 1;
  }
  const auto get_class_object = reinterpret_cast<GetClassObject>(loader::findExport(module, "DllGetClassObject"));
  const auto can_unload_now = reinterpret_cast<CanUnloadNow>(loader::findExport(module, "DllCanUnloadNow"));
  if (!get_class_object || !can_unload_now) {
    std::fprintf(stderr, "prism-host: %s lacks its entry points\n", module_file.c_str());
    return 1;
  }

  const FilterClass classes[] = {
      {"Prism YUV", MakeGuid(0x4CB4FBB2, 0x1342, 0x48FE, 0x81, 0x29, 0x5A, 0x7C, 0x47, 0x06, 0xD6, 0x0C), prism::PrismYuvTable()},
      {"RGB Transform", MakeGuid(0x17966969, 0x8DA7, 0x4B2D, 0xB4, 0x35, 0x04, 0x0C, 0x30, 0xD6, 0xEA, 0x6C),
       prism::RgbTransformTable()},
  };
  // What the class object answers for what the module does not have.
  void* none = nullptr;
  std::printf("class object of an unknown class: 0x%08" PRIX32 ", as a filter: 0x%08" PRIX32 "\n",
              static_cast<std::uint32_t>(get_class_object(IID_IFormatConverter, IID_IClassFactory, &none)),
              static_cast<std::uint32_t>(get_class_object(classes[0].clsid, IID_IBaseFilter, &none)));
  RunValue level_value(kLevelValue);
  RunValue profiling_value(kProfilingValue);
  // Before the first frame: the module reads it once per process.
  if (profiling) profiling_value.Set(*profiling);
  std::ofstream out;
  if (!output_file.empty()) out.open(output_file, std::ios::binary);
  int failures = 0;
  std::uint32_t seed = 0;
  for (int level = 0; level < kLevels; ++level) {
    level_value.Set(static_cast<std::uint32_t>(level));
    for (const FilterClass& c : classes) {
      IClassFactory* factory = nullptr;
      if (FAILED(get_class_object(c.clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
        std::printf("%s: no class factory\n", c.name);
        ++failures;
        continue;
      }
      for (const prism::InputEntry& in : c.table.inputs) {
        IBaseFilter* asked = nullptr;
        if (SUCCEEDED(factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&asked)))) {
          std::printf("%s %s level %d offers: %s\n", c.name, prism::InputName(in.format), level,
                      Offers(asked, in.subtype, level).c_str());
          asked->Release();
        }
        for (const prism::OutputEntry& o : in.outputs)
          for (const Size size : kSizes) {
            IBaseFilter* filter = nullptr;
            if (FAILED(factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter)))) {
              std::printf("%s: cannot create the filter\n", c.name);
              ++failures;
              continue;
            }
            const std::size_t lines = static_cast<std::size_t>(size.height < 0 ? -size.height : size.height);
            const auto frame = Frame(static_cast<std::size_t>(size.width) * lines * BitsPerPixel(in.subtype) / 8, ++seed);
            const auto graph = make_graph();
            const auto converted =
                graph ? Convert(*graph, filter, in.subtype, o.subtype, size, frame) : std::nullopt;
            filter->Release();
            std::printf("%s %s -> %s %ldx%ld level %d: ", c.name, prism::InputName(in.format), prism::OutputName(o.format),
                        static_cast<long>(size.width), static_cast<long>(size.height), level);
            if (!converted) {
              std::printf("refused\n");
              continue;
            }
            std::printf("%zu bytes, fnv %016" PRIx64 "\n", converted->size(), Fnv1a(*converted));
            out.write(reinterpret_cast<const char*>(converted->data()), static_cast<std::streamsize>(converted->size()));
          }
      }
      factory->Release();
    }
  }
  const HRESULT unload = can_unload_now();
  std::printf("can unload: %s\n", unload == S_OK ? "yes" : "no");
  if (unload != S_OK) ++failures;
  loader::freeLibrary(module);
  return failures ? 1 : 0;
}
