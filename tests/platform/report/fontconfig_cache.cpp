// Fontconfig keeps its font cache for the life of the process, by design; the leak checker
// of the sanitizer build is told so, and nothing else is excused.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
