// A key-hook library that lacks DeinstallKeyHook, for the start-up test of a broken install.
extern "C" __attribute__((visibility("default"))) int InstallKeyHook(void) { return 0; }
