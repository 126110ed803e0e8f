#pragma once
// A filter's named parameters: one accessor per name, kept in name order (UTF-16 code unit by
// code unit), each with its description, a getter and a setter that checks its rules.
#include "com/wide_string.h"
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "grablib/parameter_ctrl.h"

namespace corefilters {

enum class ParameterKind { Long, Boolean };

struct ParameterAccessor {
  ParameterDesc desc{};
  ParameterKind kind = ParameterKind::Long;
  // Copies the field out (Boolean: 0 or 1); returns ParamOk.
  std::function<std::int32_t(std::int32_t& value)> get;
  // Checks and stores a value (Boolean: 0 or 1); returns a ParamResult.
  std::function<std::int32_t(std::int32_t value)> set;
};

class ParameterTable {
 public:
  void add(WideStringView name, ParameterKind kind, std::function<std::int32_t(std::int32_t&)> get,
           std::function<std::int32_t(std::int32_t)> set);
  const ParameterAccessor* find(const WCHAR* name) const;
  // The index-th accessor in name order, or null.
  const ParameterAccessor* at(std::size_t index) const;
  std::size_t size() const { return entries_.size(); }

 private:
  std::map<WideString, ParameterAccessor> entries_;
};

}  // namespace corefilters
