/*
 * A client pairs one transport, made by the installed web backend, with its own copies of the
 * time-outs and limits. The process-wide defaults are copied at construction, so changing them
 * later leaves existing clients as they were.
 */
#include "engine/net/WebClient.h"

#include "engine/core/BackendSlot.h"

namespace engine {

namespace {
// A function-local static is built at first use, so code running during static initialisation
// still finds it ready.
WebTimeouts& ProcessDefault() {
    static WebTimeouts timeouts;
    return timeouts;
}

WebLimits& ProcessDefaultLimits() {
    static WebLimits limits;
    return limits;
}
}  // namespace

WebClient::WebClient() : timeouts_(ProcessDefault()), limits_(ProcessDefaultLimits()) {
    transport_ = BackendSlot<WebTransportBackend>::Require("web requests cannot be made").make();
}

WebClient::~WebClient() = default;

std::unique_ptr<WebRequest> WebClient::Get(std::string url) {
    return transport_->Get(std::move(url), timeouts_, limits_);
}

void WebClient::Poll() {
    transport_->Poll();
}

std::size_t WebClient::QueuedCount() const {
    return transport_->QueuedCount();
}

void WebClient::SetDefaultTimeouts(WebTimeouts timeouts) {
    ProcessDefault() = timeouts;
}

WebTimeouts WebClient::DefaultTimeouts() {
    return ProcessDefault();
}

void WebClient::SetDefaultLimits(WebLimits limits) {
    ProcessDefaultLimits() = limits;
}

WebLimits WebClient::DefaultLimits() {
    return ProcessDefaultLimits();
}

}  // namespace engine
