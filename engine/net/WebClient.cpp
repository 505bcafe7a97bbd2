#include "engine/net/WebClient.h"

#include "engine/core/Error.h"

namespace engine {

namespace {
WebTimeouts& ProcessDefault() {
    static WebTimeouts timeouts;
    return timeouts;
}

WebLimits& ProcessDefaultLimits() {
    static WebLimits limits;
    return limits;
}

WebClient::TransportFactory& Factory() {
    static WebClient::TransportFactory factory = nullptr;
    return factory;
}
}  // namespace

WebClient::WebClient() : timeouts_(ProcessDefault()), limits_(ProcessDefaultLimits()) {
    if (!Factory())
        throw IoError("no web backend is installed: web requests cannot be made");
    transport_ = Factory()();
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

void WebClient::SetTransportFactory(TransportFactory factory) {
    Factory() = factory;
}

}  // namespace engine
