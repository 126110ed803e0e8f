#include "base/parameter_table.h"

#include <iterator>

#include "base/wide_text.h"

namespace corefilters {

void ParameterTable::add(std::u16string_view name, ParameterKind kind, std::function<std::int32_t(std::int32_t&)> get,
                         std::function<std::int32_t(std::int32_t)> set) {
  ParameterAccessor accessor;
  copyToField(name, accessor.desc.name);
  bool isLong = kind == ParameterKind::Long;
  accessor.desc.typeCode = isLong ? ParamTypeLong : ParamTypeBoolean;
  copyToField(isLong ? u"Long" : u"Boolean", accessor.desc.typeName);
  accessor.kind = kind;
  accessor.get = std::move(get);
  accessor.set = std::move(set);
  entries_[std::u16string(name)] = std::move(accessor);
}

const ParameterAccessor* ParameterTable::find(const char16_t* name) const {
  auto found = entries_.find(std::u16string(name));
  return found == entries_.end() ? nullptr : &found->second;
}

const ParameterAccessor* ParameterTable::at(std::size_t index) const {
  if (index >= entries_.size()) return nullptr;
  return &std::next(entries_.begin(), static_cast<std::ptrdiff_t>(index))->second;
}

}  // namespace corefilters
