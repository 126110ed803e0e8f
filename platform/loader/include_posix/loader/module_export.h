#pragma once
// Marks a module's entry point as exported (the module is built with hidden visibility).
#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))
