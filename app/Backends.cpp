#include "app/Backends.h"

#include "engine/backend/ffmpeg/FfmpegBackend.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"

#ifdef __EMSCRIPTEN__
#include "engine/backend/web/WebBackend.h"
#else
#include "engine/backend/curl/CurlBackend.h"
#endif

namespace callsim {

std::span<const BackendRow> Backends::Table() {
    static const BackendRow table[] = {
        // First, so that the rows after it replace its null fonts and pictures with real ones.
        {"headless", true, true, &engine::HeadlessBackend::Install},
        {"sdl", true, true, &engine::SdlBackend::Install},
        {"ffmpeg", true, true, &engine::FfmpegBackend::Install},
#ifdef __EMSCRIPTEN__
        // In the page the browser's fetch makes the web requests.
        {"web", true, true, &engine::WebBackend::Install},
#else
        {"curl", true, true, &engine::CurlBackend::Install},
#endif
    };
    return table;
}

void Backends::Install(BackendMode mode) {
    for (const BackendRow& row : Table()) {
        if (mode == BackendMode::Headless ? row.headless : row.windowed)
            row.install();
    }
}

}  // namespace callsim
