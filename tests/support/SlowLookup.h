#pragma once
// A name lookup that takes its time, for checking that nothing waits for the system resolver. Including this
// header replaces getaddrinfo for the whole executable (so include it in one source file of it): any host
// ending in ".slow.invalid" is answered "no such name" after kSlowLookup, every other lookup goes to the real
// function. libcurl's resolver threads call it, so a frame that waited for one would take that long.
// Usage:
//   #include "support/SlowLookup.h"
//   client.Get("http://server.slow.invalid/");   // resolving times out after the connect time-out

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <string_view>
#include <thread>

namespace nettest {
inline constexpr std::chrono::milliseconds kSlowLookup{1500};
inline constexpr std::string_view kSlowSuffix = ".slow.invalid";
}  // namespace nettest

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
    using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    const std::string_view name = node ? node : "";
    if (name.ends_with(nettest::kSlowSuffix)) {
        std::this_thread::sleep_for(nettest::kSlowLookup);
        return EAI_NONAME;
    }
    return real(node, service, hints, result);
}
