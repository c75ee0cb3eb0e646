// The host program draws its print previews and its printer's pages through cairo, whose font
// lookup (fontconfig) keeps its cache for the life of the process by design; the leak checker
// of the sanitizer build is told so, and nothing else is excused. Without the sanitizer nothing
// calls this hook.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
