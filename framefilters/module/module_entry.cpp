// The module's one export.
#include "factory/filter_factory.h"
#include "loader/module_export.h"

MODULE_EXPORT FilterFactory* getFilterFactory() { return &corefilters::moduleFactory(); }
