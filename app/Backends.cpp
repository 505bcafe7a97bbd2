#include "app/Backends.h"

#include "engine/backend/curl/CurlBackend.h"

namespace callsim {

std::span<const BackendRow> Backends::Table() {
    static const BackendRow table[] = {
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
