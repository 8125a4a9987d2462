// Linked into the tests that show Qt windows. The first text Qt lays out
// loads the system's font configuration, which fontconfig keeps until the
// process ends and never frees, so the leak checker of the sanitizer build
// is told to pass over what fontconfig allocates. The checker asks for this
// function by name when it starts (so it must be visible outside the
// executable); other builds never call it. ZET_LSAN_SUPPRESSIONS holds the
// lines of tests/lsan.supp, which zet_add_test compiles in.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return ZET_LSAN_SUPPRESSIONS; }
