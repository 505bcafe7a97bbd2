#pragma once
// How long a web request may wait on the network, and how long it may take in all, before it ends as a
// connection error. Without limits a server that accepts and then says nothing, or one that drips a byte
// now and then, would keep its request (and its caller) waiting forever.

#include <chrono>

#include "engine/core/Limits.h"

namespace engine {

struct WebTimeouts {
    // Name lookup, TCP connect and TLS handshake together.
    std::chrono::milliseconds connect{30'000};
    // Once connected: no byte from the server for this long, whether waiting for the answer or mid-body.
    std::chrono::milliseconds idle{30'000};
    // The whole transfer, from the request to the last byte.
    std::chrono::milliseconds total{limits::kDownloadTotalTime};
};

}  // namespace engine
