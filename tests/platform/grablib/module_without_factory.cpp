// A ".ftf" file that loads but exports no factory.
extern "C" __attribute__((visibility("default"))) int notAFactory() { return 0; }
