#include "engine/backend/sdl/AlsaErrorSilencer.h"

#include <dlfcn.h>

namespace engine {

namespace {

// ALSA's snd_lib_error_handler_t.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                              ...);
using SetHandler = int (*)(ErrorHandler handler);

void Drop(const char*, int, const char*, int, const char*, ...) {}

bool InstallOnce() {
#ifdef __EMSCRIPTEN__
    // The browser has no ALSA, and a dlopen there ends the page.
    return false;
#endif
    // Kept open for the whole run: the handler must stay valid while SDL uses the library.
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!library)
        return false;
    const auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
    return set && set(&Drop) == 0;
}

}  // namespace

bool AlsaErrorSilencer::Install() {
    static const bool installed = InstallOnce();
    return installed;
}

}  // namespace engine
