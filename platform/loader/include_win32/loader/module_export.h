#pragma once
// Marks a module's entry point; the module's .def file exports it under its plain name.
#define MODULE_EXPORT extern "C"
