/*
 * Turns a text chain such as name:param=value,param=value;name into ChainSteps, then builds a
 * FilterChain that creates, configures and starts each named filter in order, and pushes frames
 * through it. Each stage takes the first output type its filter lists for the frames before it,
 * and that type becomes the next stage's input. Each stage keeps one output frame that every push
 * reuses. The destructor stops and releases every filter the chain holds, including those of a
 * build that failed part way. toUtf16 and toUtf8 convert between UTF-8 text and the WCHAR strings
 * the filters take.
 */
#include "com/wide_string.h"
#include "filter_chain.h"

#include "com/task_allocator.h"
#include "com/variant.h"
#include "grablib/grablib.h"

namespace framefilter_host {

using GrabLib::FrameTypeInfo;
using GrabLib::MemoryFrame;

namespace {

// Keeps empty pieces: "a;;b" gives a, an empty piece and b, and an empty text gives one empty
// piece.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

const char* describeCode(std::int32_t code) {
  switch (code) {
    case ParamNotFound: return "no such parameter";
    case ParamBadType: return "not a value of the parameter's kind";
    case ParamBadValue: return "value not allowed";
    case ParamBusy: return "cannot change while streaming";
    default: return "refused";
  }
}

}  // namespace

WideString toUtf16(const std::string& text) {
  WideString out;
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte sets the count of continuation bytes and the mask keeps its payload bits, so
    // C3 A9 gives (0x03<<6)|0x29 = 0xE9; a sequence cut off by the end of the text stops early.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : 3;
    char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra && i + k < text.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += extra + 1;
    // Code points above 0xFFFF become surrogate pairs, so 0x1F600 gives 0xD83D and then 0xDE00.
    if (c >= 0x10000) {
      out += static_cast<WCHAR>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<WCHAR>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<WCHAR>(c);
    }
  }
  return out;
}

std::string toUtf8(const WideString& text) {
  std::string out;
  for (WCHAR u : text) {
    // Each 16-bit unit is encoded on its own, in one to three bytes.
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

std::optional<std::vector<ChainStep>> parseChain(const std::string& text, std::string& error) {
  std::vector<ChainStep> steps;
  for (const std::string& part : split(text, ';')) {
    if (part.empty()) continue;
    std::size_t colon = part.find(':');
    // Without a colon, substr(0, npos) keeps the whole part as the filter name.
    ChainStep step{toUtf16(part.substr(0, colon)), {}};
    if (colon != std::string::npos) {
      for (const std::string& assignment : split(part.substr(colon + 1), ',')) {
        // Splits at the first '=', so a=b=c sets a to "b=c"; "f:" fails because its single, empty
        // assignment has no '='.
        std::size_t equals = assignment.find('=');
        if (equals == std::string::npos) {
          error = "\"" + assignment + "\" is not name=value";
          return std::nullopt;
        }
        step.parameters.emplace_back(toUtf16(assignment.substr(0, equals)), toUtf16(assignment.substr(equals + 1)));
      }
    }
    steps.push_back(std::move(step));
  }
  if (steps.empty()) error = "the chain names no filter";
  return steps.empty() ? std::nullopt : std::optional(std::move(steps));
}

std::unique_ptr<FilterChain> FilterChain::build(GrabLib::FilterModule& module, const std::vector<ChainStep>& steps,
                                                const FrameTypeInfo& input, std::string& error) {
  std::unique_ptr<FilterChain> chain(new FilterChain());
  chain->inputType_ = input;
  FrameTypeInfo current = input;
  for (const ChainStep& step : steps) {
    std::string name = toUtf8(step.filter);
    FrameFilter* filter = module.factory().createFilter(step.filter.c_str());
    if (!filter) {
      error = "The module has no filter \"" + name + "\"";
      return nullptr;
    }
    filter->setModulePath(toUtf16(module.path()).c_str());
    // The stage is stored before configuration, so the chain owns the filter and any early return
    // releases it through the destructor; its output stays a bufferless placeholder until the
    // stream starts.
    chain->stages_.push_back({filter, MemoryFrame::withoutBuffer(current)});
    void* view = nullptr;
    filter->QueryInterface(IID_IParameterCtrl, &view);
    auto* params = static_cast<GrabLib::IParameterCtrl*>(view);
    for (const auto& [parameter, value] : step.parameters) {
      VARIANT text;
      VariantInit(&text);
      // Values are always handed over as BSTR text, whatever the parameter's kind.
      text.vt = VT_BSTR;
      text.bstrVal = SysAllocString(value.c_str());
      std::int32_t code = params->setValue(parameter.c_str(), &text);
      VariantClear(&text);
      if (code != ParamOk) {
        error = name + ": " + toUtf8(parameter) + "=" + toUtf8(value) + ": " + describeCode(code);
        return nullptr;
      }
    }
    if (filter->checkInputType(&current) != S_OK) {
      error = name + " does not take the frames before it";
      return nullptr;
    }
    FrameTypeInfo* types = nullptr;
    std::uint32_t count = 0;
    if (filter->listOutputTypes(&current, &types, &count) != S_OK || count == 0) {
      // Freed on the failure path too, since a list may have been allocated even when no type is
      // usable.
      CoTaskMemFree(types);
      error = name + " offers no output for the frames before it";
      return nullptr;
    }
    FrameTypeInfo output = types[0];
    CoTaskMemFree(types);
    // A zero size from the filter is replaced by the size computed from the type.
    if (output.bufferSize == 0) output.bufferSize = GrabLib::calcRequiredBuffersize(output);
    filter->startStream(&current, &output);
    chain->stages_.back().output = MemoryFrame(output);
    current = output;
  }
  return chain;
}

FilterChain::~FilterChain() {
  for (Stage& stage : stages_) {
    stage.filter->stopStream();
    stage.filter->Release();
  }
}

MemoryFrame* FilterChain::push(MemoryFrame& input) {
  HostFrame* current = &input;
  for (Stage& stage : stages_) {
    // Any nonzero result ends the push and returns nullptr; earlier stages' outputs keep what they
    // wrote.
    if (stage.filter->processFrame(current, &stage.output) != 0) return nullptr;
    current = &stage.output;
  }
  // An empty chain hands back the input frame itself; otherwise the result is the last stage's
  // frame, which the next push overwrites.
  return stages_.empty() ? &input : &stages_.back().output;
}

const FrameTypeInfo& FilterChain::outputType() const {
  // An empty chain reports the input type, matching what push returns.
  return stages_.empty() ? inputType_ : stages_.back().output.type();
}

}  // namespace framefilter_host
