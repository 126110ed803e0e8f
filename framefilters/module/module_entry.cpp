// The module's one export.
#include "factory/filter_factory.h"

extern "C" __attribute__((visibility("default"))) FilterFactory* getFilterFactory() {
  return &corefilters::moduleFactory();
}
