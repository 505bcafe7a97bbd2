#pragma once
// How long a web request may wait on the network before it ends as a connection error. Without limits a
// server that accepts and then says nothing would keep its request (and its caller) waiting forever. There
// is deliberately no limit on the whole transfer: a large file over a slow link is fine as long as bytes
// keep coming.

#include <chrono>

namespace engine {

struct WebTimeouts {
    // Name lookup, TCP connect and TLS handshake together.
    std::chrono::milliseconds connect{30'000};
    // Once connected: no byte from the server for this long, whether waiting for the answer or mid-body.
    std::chrono::milliseconds idle{30'000};
};

}  // namespace engine
