// Linked into every test program that opens a GL context.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>
// Mesa's EGL and software driver keep a few allocations for the life of the process and are
// unloaded when the context closes, which leaves LeakSanitizer with frames it cannot name.
// Keeping them loaded lets the suppressions name them.
static const bool keepGlDriversLoaded = [] {
    for (const char* lib : {"libEGL_mesa.so.0", "libglapi.so.0", "libgbm.so.1",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    return true;
}();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\nleak:libglapi.so\nleak:libgbm.so\nleak:swrast_dri.so\nleak:libLLVM\n";
}
#endif
