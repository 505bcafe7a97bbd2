#pragma once
// How large a response body a web request takes in before it ends as a data-processing error: as it comes
// over the wire (an announced length past it is refused before the body is read) and once its content
// encoding is undone (a small gzip body may inflate to gigabytes). The defaults are in engine/core/Limits.h.

#include <cstddef>

#include "engine/core/Limits.h"

namespace engine {

struct WebLimits {
    std::size_t bodyBytes = limits::kDownloadBodyBytes;
    std::size_t decodedBytes = limits::kDownloadDecodedBytes;
};

}  // namespace engine
