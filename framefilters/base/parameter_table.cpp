/*
 * Builds and looks up a filter's parameter accessors, keyed by name in a map. Because of this,
 * at() walks in name order and find() needs an exact, case-sensitive match.
 */
#include "base/parameter_table.h"

#include <iterator>

#include "base/wide_text.h"

namespace corefilters {

void ParameterTable::add(WideStringView name, ParameterKind kind, std::function<std::int32_t(std::int32_t&)> get,
                         std::function<std::int32_t(std::int32_t)> set) {
  ParameterAccessor accessor;
  copyToField(name, accessor.desc.name);
  bool isLong = kind == ParameterKind::Long;
  accessor.desc.typeCode = isLong ? ParamTypeLong : ParamTypeBoolean;
  copyToField(isLong ? TEXT("Long") : TEXT("Boolean"), accessor.desc.typeName);
  accessor.kind = kind;
  accessor.get = std::move(get);
  accessor.set = std::move(set);
  // Adding a name that is already present replaces its accessor.
  entries_[WideString(name)] = std::move(accessor);
}

const ParameterAccessor* ParameterTable::find(const WCHAR* name) const {
  auto found = entries_.find(WideString(name));
  return found == entries_.end() ? nullptr : &found->second;
}

const ParameterAccessor* ParameterTable::at(std::size_t index) const {
  if (index >= entries_.size()) return nullptr;
  // Walks from the first entry, so the cost grows with the index.
  return &std::next(entries_.begin(), static_cast<std::ptrdiff_t>(index))->second;
}

}  // namespace corefilters
