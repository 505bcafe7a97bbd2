#include "app/Backends.h"

#include "engine/backend/curl/CurlBackend.h"
#include "engine/backend/ffmpeg/FfmpegBackend.h"
#include "engine/backend/sdl/SdlBackend.h"

namespace callsim {

std::span<const BackendRow> Backends::Table() {
    static const BackendRow table[] = {
        {"sdl", true, true, &engine::SdlBackend::Install},
        {"ffmpeg", true, true, &engine::FfmpegBackend::Install},
        {"curl", true, true, &engine::CurlBackend::Install},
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
