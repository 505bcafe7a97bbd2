#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
// Identity numbers are never reused, so a stale number never names a newer object.
std::atomic<int> nextId{1};
}  // namespace

Object::Object() : id_(nextId.fetch_add(1)), anchor_(std::make_shared<Anchor>()) {
    anchor_->object = this;
}

Object::~Object() {
    anchor_->object = nullptr;
}

}  // namespace engine
