#pragma once
// Base of everything the runtime hands out by reference: scene objects, components and assets.
// Each object has an identity number, unique for the process and stable for the object's life, and an anchor
// that weak references (Ref<T>) watch: the anchor is cleared when the object is destroyed.

#include <memory>
#include <string>

namespace engine {

struct Anchor {
    class Object* object = nullptr;
};

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The identity number (also the object's hash code).
    int GetInstanceId() const { return id_; }
    const std::shared_ptr<Anchor>& GetAnchor() const { return anchor_; }
    bool IsAlive() const { return alive_; }

  protected:
    // From here on every Ref to this object tests absent, although the memory may live a little longer.
    void MarkDestroyed() {
        anchor_->object = nullptr;
        alive_ = false;
    }

  private:
    int id_;
    // The anchor's state, kept here too: the alive test runs for every object an activation walk visits, and
    // this spares it a trip to the anchor.
    bool alive_ = true;
    std::shared_ptr<Anchor> anchor_;
};

}  // namespace engine
