#pragma once
// A chain of filters from one module, negotiated and started for an input type, through which
// frames are pushed as the class library pushes camera frames.
#include "com/wide_string.h"
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "grablib/filter_module.h"
#include "grablib/memory_frame.h"

namespace framefilter_host {

struct ChainStep {
  WideString filter;
  std::vector<std::pair<WideString, WideString>> parameters;  // name, value as text
};

// "DeBayer:Mode=2,Start Pattern=1;Rotate Flip:Rotation Angle=90"
std::optional<std::vector<ChainStep>> parseChain(const std::string& text, std::string& error);

WideString toUtf16(const std::string& text);
std::string toUtf8(const WideString& text);

class FilterChain {
 public:
  // Creates, configures, negotiates and starts every filter; null with a message on failure.
  static std::unique_ptr<FilterChain> build(GrabLib::FilterModule& module, const std::vector<ChainStep>& steps,
                                            const GrabLib::FrameTypeInfo& input, std::string& error);
  ~FilterChain();
  FilterChain(const FilterChain&) = delete;
  FilterChain& operator=(const FilterChain&) = delete;

  // The chain's output for this frame, or null when a filter gave no picture this time.
  GrabLib::MemoryFrame* push(GrabLib::MemoryFrame& input);
  const GrabLib::FrameTypeInfo& outputType() const;

 private:
  struct Stage {
    FrameFilter* filter;
    GrabLib::MemoryFrame output;
  };
  FilterChain() = default;
  std::vector<Stage> stages_;
  GrabLib::FrameTypeInfo inputType_{};
};

}  // namespace framefilter_host
