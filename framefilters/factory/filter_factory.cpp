/*
 * Registers one creator per filter class at construction, keyed by the filter's name, and answers
 * the host's enumeration and creation calls from that map. getFilterInfo indexes in name order,
 * not in registration order. createFilter needs the exact name and returns a new filter, or null
 * for an unknown or null name. moduleFactory builds the single instance on its first call, and
 * later calls return the same one.
 */
#include "factory/filter_factory.h"

#include <iterator>

#include "filters/bayer_to_y800/bayer_to_y800_filter.h"
#include "filters/debayer/debayer_filter.h"
#include "filters/denoise/denoise_filter.h"
#include "filters/roi/roi_filter.h"
#include "filters/rotate_flip/rotate_flip_filter.h"

namespace corefilters {

namespace {
template <typename Filter>
class CreatorOf final : public FilterCreator {
 public:
  FrameFilter* create() const override { return new Filter(); }
  // Describes the filter from its name alone, without creating one.
  void describe(FilterInfo& info) const override { describeFilter(Filter::kName, info); }
};

template <typename Filter>
std::unique_ptr<FilterCreator> creatorOf() {
  return std::make_unique<CreatorOf<Filter>>();
}
}  // namespace

CoreFilterFactory::CoreFilterFactory() {
  registerCreator(creatorOf<DeBayerFilter>(), WideString(DeBayerFilter::kName));
  registerCreator(creatorOf<DeNoiseFilter>(), WideString(DeNoiseFilter::kName));
  registerCreator(creatorOf<RotateFlipFilter>(), WideString(RotateFlipFilter::kName));
  registerCreator(creatorOf<RoiFilter>(), WideString(RoiFilter::kName));
  registerCreator(creatorOf<BayerToY800Filter>(), WideString(BayerToY800Filter::kName));
}

void CoreFilterFactory::registerCreator(std::unique_ptr<FilterCreator> creator, WideString name) {
  // emplace keeps the first creator when a name is registered twice.
  creators_.emplace(std::move(name), std::move(creator));
}

bool CoreFilterFactory::getFilterInfo(std::uint32_t index, FilterInfo* info) {
  if (!info || index >= creators_.size()) return false;
  // A linear walk to the index-th entry in name order.
  std::next(creators_.begin(), static_cast<std::ptrdiff_t>(index))->second->describe(*info);
  return true;
}

FrameFilter* CoreFilterFactory::createFilter(const WCHAR* name) {
  if (!name) return nullptr;
  auto found = creators_.find(name);
  return found == creators_.end() ? nullptr : found->second->create();
}

CoreFilterFactory& moduleFactory() {
  static CoreFilterFactory factory;
  return factory;
}

}  // namespace corefilters
