// A library named like the key-hook library but without its two entry points.
extern "C" __attribute__((visibility("default"))) int SomethingElse() { return 0; }
